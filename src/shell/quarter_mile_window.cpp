// Opening and closing the quarter-mile graph window and routing its input.
#include "shell/quarter_mile_window.h"

#include <QCloseEvent>

#include "displays/analysis/analysis_drawing.h"
#include "displays/status_panel/panel_colours.h"
#include "shell/floating_place.h"
#include "shell/quarter_mile_results_actions.h"
#include "shell/user_close_frame.h"

namespace arv {
namespace {

// Runs a pop-up graph window whose keys, wheel and scroll bar all become ScrollCode steps for the
// analysis display. Nothing here moves the bar after such input; refresh() copies range and
// position from the analysis view. frame_ decides whether the window exists, and open() and
// close() do nothing when it already is in the state asked for.
std::optional<ScrollCode> scrollCodeOf(Key key) {
  switch (key) {
    case Key::PageUp:
      return ScrollCode::PageUp;
    case Key::PageDown:
      return ScrollCode::PageDown;
    case Key::End:
      return ScrollCode::Bottom;
    case Key::Home:
      return ScrollCode::Top;
    case Key::Left:
    case Key::Up:
      return ScrollCode::LineUp;
    case Key::Right:
    case Key::Down:
      return ScrollCode::LineDown;
    default:
      return std::nullopt;
  }
}

}  // namespace

QuarterMileWindow::QuarterMileWindow(AnalysisDisplay& analysis, QuarterMileDisplay& graph,
                                     QWidget& owner)
    : analysis_(analysis), graph_(graph), owner_(owner) {}

// Here the frame is deleted at once, while close() hands it to takeDownLater. The graph is
// detached first in both, so it does not keep a surface that is going away.
QuarterMileWindow::~QuarterMileWindow() {
  if (!exists()) return;
  graph_.attach(nullptr);
  bar_.reset();
  delete frame_.data();
}

void QuarterMileWindow::open() {
  if (exists()) return;
  UserCloseFrame* frame =
      newPopupFrame(owner_, "QTRGRAPH", kGraphWindowTitle, kGraphWindowWidth, kGraphClientHeight,
                    [this] { analysis_.graphClosedByUser(); });
  // Beside the main window rather than centred over the rows it follows; where the screen has
  // no room for that, over as little of them as it can.
  frame->move(floatingPlace(floatingPlaceRequest(owner_, {kGraphWindowWidth, kGraphClientHeight},
                                                 rectOf(kAnalysisRowsArea), place_)));
  // The clicked button keeps the keyboard focus in the main window.
  frame->setAttribute(Qt::WA_ShowWithoutActivating);
  auto* surface = new SurfaceWidget(kGraphClientHeight, kPanelGrey, frame);
  surface->move(0, 0);
  surface->setPaintHandler([this](Canvas& canvas) { graph_.paint(canvas); });
  surface->setKeyHandler([this](const KeyEvent& key) { onKey(key); });
  surface->setMouseHandler([this](const MouseEvent& mouse) { onMouse(mouse); });
  // Set before refresh() below, which returns at once while frame_ is null and uses surface_ and
  // bar_ without a test.
  frame_ = frame;
  surface_ = surface;
  factory_ = std::make_unique<QtControlFactory>(
      *surface, [this](const ControlNotification& n) { onNotification(n); });
  bar_ = factory_->createScrollBar(kGraphScrollBarId, kGraphScrollBarRect, Orientation::Horizontal,
                                   false);
  graph_.attach(surface);
  addQuarterMileResultsActions(*frame, analysis_.view(), analysis_.dialogs());
  // Gives the bar its range and position before the window is first seen.
  refresh();
  frame->show();
}

void QuarterMileWindow::close() {
  if (!exists()) return;
  graph_.attach(nullptr);
  // Read while the frame is still there; the next open() passes it to floatingPlace.
  place_ = frame_->pos();
  bar_.reset();
  factory_.reset();
  takeDownLater(frame_, surface_);
}

void QuarterMileWindow::refresh() {
  if (!exists()) return;
  const AnalysisScrollBar& mirror = analysis_.view().scrollBar();
  // Range and page go first, so the position is set against the new limits.
  bar_->setRange(static_cast<int>(mirror.minimum), static_cast<int>(mirror.maximum));
  bar_->setPage(static_cast<int>(mirror.page));
  bar_->setPosition(static_cast<int>(analysis_.view().graphScrollPosition()));
  surface_->invalidate(true);
}

// Gives 0 while no bar exists.
int QuarterMileWindow::trackPosition() const { return bar_ ? bar_->trackPosition() : 0; }

void QuarterMileWindow::onKey(const KeyEvent& key) {
  if (key.kind != KeyEventKind::KeyDown) return;
  if (std::optional<ScrollCode> code = scrollCodeOf(key.key)) analysis_.scrollFromGraph(*code);
}

void QuarterMileWindow::onMouse(const MouseEvent& mouse) {
  if (mouse.kind == MouseEventKind::Wheel) {
    // One event is one line whatever the size of the delta: 120 and 240 both give a single LineUp.
    analysis_.scrollFromGraph(mouse.wheelDelta > 0 ? ScrollCode::LineUp : ScrollCode::LineDown);
    return;
  }
  const bool sizing = graph_.onMouse(mouse);
  // The graph's answer picks the cursor on each mouse event, so the sizing shape goes away as soon
  // as the graph no longer reports it.
  if (surface_) surface_->setCursor(sizing ? Qt::SizeHorCursor : Qt::ArrowCursor);
}

void QuarterMileWindow::onNotification(const ControlNotification& notification) {
  if (notification.code != Notification::Scrolled) return;
  analysis_.scrollFromGraph(notification.scroll, trackPosition());
}

}  // namespace arv
