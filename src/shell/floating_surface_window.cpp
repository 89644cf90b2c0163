// Opening, blinking and closing a floating window, and routing its input.
#include "shell/floating_surface_window.h"

#include <QCloseEvent>
#include <QTimer>

#include "displays/status_panel/panel_colours.h"
#include "shell/floating_place.h"
#include "shell/user_close_frame.h"

namespace arv {
namespace {

// The status panel's column at the main window's left, which a window with no room beside the
// main window keeps clear of.
const QRect kStatusPanelArea(0, 0, 160, 560);

}  // namespace

FloatingSurfaceWindow::FloatingSurfaceWindow(FloatingWindowSpec spec, const ProgramState& state,
                                             QWidget& owner, WindowSurface& mainSurface,
                                             std::function<void(const KeyEvent&)> keys)
    : spec_(spec),
      state_(state),
      owner_(owner),
      mainSurface_(mainSurface),
      keys_(std::move(keys)) {}

FloatingSurfaceWindow::~FloatingSurfaceWindow() = default;

void FloatingSurfaceWindow::takeDown() {
  if (!exists()) return;
  detach();
  delete frame_.data();
}

void FloatingSurfaceWindow::show() {
  if (exists()) {
    blink();  // which ends with the focus on the main window
    return;
  }
  create();
  focusMain();
}

void FloatingSurfaceWindow::create() {
  auto* frame = new UserCloseFrame(
      owner_,
      Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint,
      [this] { closeByUser(); });
  frame->setWindowTitle(spec_.title);
  frame->setFixedSize(spec_.width, spec_.height);
  // Never placed: beside the main window, off its displays; a saved place back on the screen.
  const std::optional<QPoint> saved =
      spec_.x != -1 ? std::optional<QPoint>(QPoint(spec_.x, spec_.y)) : std::nullopt;
  frame->move(floatingPlace(
      floatingPlaceRequest(owner_, {spec_.width, spec_.height}, kStatusPanelArea, saved)));
  auto* surface = new SurfaceWidget(spec_.height, kPanelGrey, frame);
  surface->move(0, 0);
  surface->setPaintHandler([this](Canvas& canvas) { paint(canvas); });
  surface->setKeyHandler([this](const KeyEvent& key) { onKey(key); });
  surface->setMouseHandler([this](const MouseEvent& event) { mouse(event); });
  frame_ = frame;
  surface_ = surface;
  leavePending_ = false;
  attach(*surface);
  surface->invalidate(true);
  frame->show();
  spec_.open = 1;
}

void FloatingSurfaceWindow::destroy() {
  if (!exists()) return;
  detach();  // no other thread draws on it any more
  spec_.x = frame_->x();
  spec_.y = frame_->y();
  takeDownLater(frame_, surface_);
}

void FloatingSurfaceWindow::closeByUser() {
  destroy();
  spec_.open = 0;
  focusMain();
}

// Focus to this window, the main window, and this window again, 120 ms apart, then back to the
// main window.
void FloatingSurfaceWindow::blink() {
  QWidget* frame = frame_.data();
  surface_->takeFocus();
  QTimer::singleShot(kFloatingBlinkStepMs, frame, [this] { focusMain(); });
  QTimer::singleShot(2 * kFloatingBlinkStepMs, frame, [this] {
    if (surface_) surface_->takeFocus();
  });
  QTimer::singleShot(3 * kFloatingBlinkStepMs, frame, [this] { focusMain(); });
}

void FloatingSurfaceWindow::focusMain() { mainSurface_.takeFocus(); }

void FloatingSurfaceWindow::onKey(const KeyEvent& key) {
  if (key.kind == KeyEventKind::KeyDown && (key.key == Key::Enter || key.key == Key::Escape)) {
    closeByUser();
    return;
  }
  // Enter and Escape close the window; every other character works as in the main window.
  if (key.kind == KeyEventKind::Character && key.character != '\r' && key.character != '\x1b') {
    if (keys_) keys_(key);
  }
}

void FloatingSurfaceWindow::mouse(const MouseEvent& event) {
  if (event.kind == MouseEventKind::Move) {
    if (!state_.modalOpen.load() && surface_) surface_->takeFocus();
    leavePending_ = true;
  }
  onMouse(event);
  if (event.kind == MouseEventKind::Leave && leavePending_) {
    leavePending_ = false;
    focusMain();
  }
}

}  // namespace arv
