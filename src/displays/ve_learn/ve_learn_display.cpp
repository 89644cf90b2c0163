// Painting the VE learn display, its live redraw, and its controls.
#include "displays/ve_learn/ve_learn_display.h"

#include <mutex>

#include "displays/table_redraw.h"
#include "displays/ve_learn/ve_learn_drawing.h"

namespace arv {

// Puts the learned table on the window in two ways that share `drawn_`: a full paint, and a live
// redraw that draws only what differs from the redraw before it. Both build their texts afresh
// from the learning state. The controls change that state and then invalidate the surface, so a
// new view or an emptied table appears through the next paint.
VeLearnDisplay::VeLearnDisplay(WindowSurface& surface, VeLearnState& ve,
                               const Settings& /*settings*/, const ProgramState& state,
                               StatusPanel& panel)
    : surface_(surface), ve_(ve), state_(state), panel_(panel) {}

VeLearnTexts VeLearnDisplay::shownTexts() const {
  VeLearnTexts texts = veLearnTexts(ve_);
  // The state keeps the latch of its latest frame; the program's latch also drops when playback
  // stops, and then no breakpoint is current any more.
  if (!state_.engineRunning.load()) texts.highlight.reset();
  return texts;
}

void VeLearnDisplay::paint(Canvas& canvas) {
  const VeLearnTexts texts = shownTexts();
  drawVeBorder(canvas);
  drawVeLearn(canvas, texts);
  // With no texts remembered, the next live redraw draws the whole table instead of comparing.
  drawn_.texts.reset();
  // The list is not cleared first: an older cell may still stand outside this paint's clip, and
  // the next live redraw has to erase it.
  if (texts.highlight) rememberCell(drawn_.highlights, texts.highlight->cell);
}

void VeLearnDisplay::liveRedraw() {
  surface_.withCanvas([this](Canvas& canvas) {
    panel_.paintPanelValues(canvas);
    redrawVeLearn(canvas, shownTexts(), drawn_);
  });
}

void VeLearnDisplay::createControls(ControlFactory& factory) {
  for (const std::unique_ptr<Control>& control : controls_) {
    if (control) return;
  }
  VeView view = VeView::Original;
  {
    // Held just long enough to copy the view, so the factory calls below run without the mutex.
    std::lock_guard<std::mutex> lock(ve_.mutex);
    view = ve_.veView;
  }
  for (size_t i = 0; i < kVeControls.size(); ++i) {
    const VeControlLayout& spec = kVeControls[i];
    if (spec.role == VeControlRole::Box) {
      controls_[i] = factory.createGroupBox(spec.id, spec.text, spec.rect);
      continue;
    }
    std::unique_ptr<ButtonControl> button =
        factory.createButton(spec.id, spec.text, spec.rect, spec.style);
    if (!button) continue;
    if (spec.role == VeControlRole::View) {
      // With VeView::New current, only button 303 starts out checked.
      if (spec.view == view) button->setChecked(true);
      if (forwarder_) button->setKeyFilter(forwarder_);
    }
    controls_[i] = std::move(button);
  }
}

void VeLearnDisplay::destroyControls() {
  for (std::unique_ptr<Control>& control : controls_) control.reset();
}

void VeLearnDisplay::onNotification(const ControlNotification& notification) {
  if (notification.code != Notification::Clicked) return;
  for (const VeControlLayout& spec : kVeControls) {
    if (spec.id != notification.id) continue;
    switch (spec.role) {
      case VeControlRole::View:
        setVeView(ve_, spec.view);
        surface_.invalidate(true);
        break;
      case VeControlRole::Clear:
        clearVeLearn(ve_);
        surface_.invalidate(true);
        surface_.takeFocus();
        break;
      case VeControlRole::Box:
        break;
    }
    return;
  }
}

}  // namespace arv
