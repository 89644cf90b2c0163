// Opening, blinking and closing the malfunction-codes window, and routing its input.
#include "shell/malfunction_window.h"

#include <QCloseEvent>
#include <QTimer>

#include "displays/status_panel/panel_colours.h"

namespace arv {
namespace {

// The window's frame: its close box is the user's close.
class MalfunctionFrame : public QWidget {
 public:
  MalfunctionFrame(QWidget& owner, std::function<void()> onClose)
      : QWidget(&owner, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint),
        onClose_(std::move(onClose)) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    // The frame is taken down by the owner, later; this event only reports the close box.
    event->ignore();
    if (onClose_) onClose_();
  }

 private:
  std::function<void()> onClose_;
};

}  // namespace

MalfunctionWindow::MalfunctionWindow(Program& program, QWidget& owner, WindowSurface& mainSurface,
                                     std::function<void(const KeyEvent&)> keys)
    : program_(program), owner_(owner), mainSurface_(mainSurface), keys_(std::move(keys)) {}

MalfunctionWindow::~MalfunctionWindow() {
  if (!exists()) return;
  program_.malfunctionCodes.detach();
  delete frame_.data();
}

void MalfunctionWindow::show() {
  if (exists()) {
    blink();
  } else {
    create();
  }
  focusMain();
}

void MalfunctionWindow::create() {
  Settings& settings = program_.settings;
  auto* frame = new MalfunctionFrame(owner_, [this] { closeByUser(); });
  frame->setWindowTitle(kMalfWindowTitle);
  frame->setFixedSize(kMalfWindowWidth, kMalfWindowHeight);
  // Not placed yet: the window system chooses where it first appears.
  if (settings.xPosMalf != -1) frame->move(settings.xPosMalf, settings.yPosMalf);
  auto* surface = new SurfaceWidget(kMalfWindowHeight, kPanelGrey, frame);
  surface->move(0, 0);
  surface->setPaintHandler([this](Canvas& canvas) { program_.malfunctionCodes.paint(canvas); });
  surface->setKeyHandler([this](const KeyEvent& key) { onKey(key); });
  surface->setMouseHandler([this](const MouseEvent& mouse) { onMouse(mouse); });
  frame_ = frame;
  surface_ = surface;
  leavePending_ = false;
  program_.malfunctionCodes.attach(*surface);
  surface->invalidate(true);
  frame->show();
  settings.actvMalf = 1;
}

void MalfunctionWindow::destroy() {
  if (!exists()) return;
  program_.malfunctionCodes.detach();  // the display thread no longer draws on it
  program_.settings.xPosMalf = frame_->x();
  program_.settings.yPosMalf = frame_->y();
  QWidget* frame = frame_.data();
  frame_.clear();
  surface_.clear();
  frame->hide();
  // It may be in one of its own events now (the close box, a key).
  frame->deleteLater();
}

void MalfunctionWindow::closeByUser() {
  destroy();
  program_.settings.actvMalf = 0;
  focusMain();
}

// Focus to this window, the main window, and this window again, 120 ms apart, then back to the
// main window.
void MalfunctionWindow::blink() {
  QWidget* frame = frame_.data();
  surface_->takeFocus();
  QTimer::singleShot(kMalfBlinkStepMs, frame, [this] { focusMain(); });
  QTimer::singleShot(2 * kMalfBlinkStepMs, frame, [this] {
    if (surface_) surface_->takeFocus();
  });
  QTimer::singleShot(3 * kMalfBlinkStepMs, frame, [this] { focusMain(); });
}

void MalfunctionWindow::focusMain() { mainSurface_.takeFocus(); }

void MalfunctionWindow::onKey(const KeyEvent& key) {
  if (key.kind == KeyEventKind::KeyDown && (key.key == Key::Enter || key.key == Key::Escape)) {
    closeByUser();
    return;
  }
  // Enter and Escape close the window; every other character works as in the main window.
  if (key.kind == KeyEventKind::Character && key.character != '\r' && key.character != '\x1b') {
    if (keys_) keys_(key);
  }
}

void MalfunctionWindow::onMouse(const MouseEvent& mouse) {
  if (mouse.kind == MouseEventKind::Move) {
    if (!program_.state.modalOpen.load() && surface_) surface_->takeFocus();
    leavePending_ = true;
  } else if (mouse.kind == MouseEventKind::Leave && leavePending_) {
    leavePending_ = false;
    focusMain();
  }
}

}  // namespace arv
