// Painting the spark knock display, its live redraw, and its controls.
#include "displays/knock/knock_display.h"

#include <mutex>

#include "displays/knock/knock_drawing.h"
#include "displays/table_redraw.h"

namespace arv {

// Ties the knock map to the window. A click changes the statistic, the set or the data in the map
// and then invalidates the surface; the paint and the live redraw both read the map back through
// shownTexts, so the choice lives in the map and not here. The two drawing paths share drawn_,
// which tells the next live redraw what the surface already shows.
KnockDisplay::KnockDisplay(WindowSurface& surface, KnockMap& map, const ProgramState& state,
                           StatusPanel& panel)
    : surface_(surface), map_(map), state_(state), panel_(panel) {}

KnockMapTexts KnockDisplay::shownTexts() const {
  KnockMapTexts texts = knockMapTexts(map_);
  // The map keeps the latch of its latest frame; the program's latch also drops when playback
  // stops, and then no cell is current any more.
  if (!state_.engineRunning.load()) texts.highlight.reset();
  return texts;
}

void KnockDisplay::paint(Canvas& canvas) {
  KnockSet shown = KnockSet::Standard;
  {
    // Held just long enough to copy the flag, so that no drawing is done under the map's mutex.
    std::lock_guard<std::mutex> lock(map_.mutex);
    shown = map_.boostView;
  }
  drawKnockTabs(canvas, shown, tabButtonsShown());
  const KnockMapTexts texts = shownTexts();
  drawKnockMap(canvas, texts);
  // Without texts the next live redraw draws the whole table. The filled cells are kept, though,
  // because one outside this paint's clip may still be visible and has to be erased then.
  drawn_.texts.reset();
  if (texts.highlight) rememberCell(drawn_.highlights, texts.highlight->cell);
}

bool KnockDisplay::tabButtonsShown() const {
  for (size_t i = 0; i < kKnockControls.size(); ++i) {
    // The slots are null before createControls and after destroyControls; in those states the tab
    // words have to be painted instead.
    if (kKnockControls[i].role == KnockControlRole::Set && controls_[i]) return true;
  }
  return false;
}

void KnockDisplay::redrawLive() {
  surface_.withCanvas([this](Canvas& canvas) {
    panel_.paintPanelValues(canvas);
    redrawKnockMap(canvas, shownTexts(), drawn_);
  });
}

void KnockDisplay::createControls(ControlFactory& factory) {
  KnockView view = KnockView::Average;
  {
    std::lock_guard<std::mutex> lock(map_.mutex);
    view = map_.knockView;
  }
  for (size_t i = 0; i < kKnockControls.size(); ++i) {
    const KnockControlLayout& spec = kKnockControls[i];
    if (spec.role == KnockControlRole::Box) {
      controls_[i] = factory.createGroupBox(spec.id, spec.text, spec.rect);
      continue;
    }
    std::unique_ptr<ButtonControl> button =
        factory.createButton(spec.id, spec.text, spec.rect, spec.style);
    // The layout's value is matched with the enum's number: with KnockView 1 in the map, button
    // 403 is the one checked.
    if (spec.role == KnockControlRole::View && spec.value == static_cast<int>(view)) {
      button->setChecked(true);
    }
    if (forwarder_) button->setKeyFilter(forwarder_);
    controls_[i] = std::move(button);
  }
}

void KnockDisplay::destroyControls() {
  for (std::unique_ptr<Control>& control : controls_) control.reset();
}

void KnockDisplay::onNotification(const ControlNotification& notification) {
  if (notification.code != Notification::Clicked) return;
  for (const KnockControlLayout& spec : kKnockControls) {
    // An id that is not in the table, such as one of the playback strip's, falls through the loop
    // without effect.
    if (spec.id != notification.id) continue;
    switch (spec.role) {
      case KnockControlRole::View:
        setKnockView(map_, static_cast<KnockView>(spec.value));
        surface_.invalidate(true);
        break;
      case KnockControlRole::Set:
        setBoostView(map_, static_cast<KnockSet>(spec.value));
        surface_.invalidate(true);
        break;
      case KnockControlRole::Clear:
        clearKnockMap(map_);
        surface_.invalidate(true);
        surface_.takeFocus();
        break;
      case KnockControlRole::Box:
        break;
    }
    return;
  }
}

}  // namespace arv
