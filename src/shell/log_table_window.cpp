// Opening and closing the log table window, and routing its input between the table and the
// analysis display.
#include "shell/log_table_window.h"

#include <QScreen>

#include "shell/user_close_frame.h"

namespace arv {

namespace {

constexpr Rgb kTableWindowGrey{220, 220, 220};

}  // namespace

LogTableWindow::LogTableWindow(AnalysisDisplay& analysis, QWidget& owner, std::string statePath)
    : analysis_(analysis),
      owner_(owner),
      statePath_(std::move(statePath)),
      state_(loadTableState(statePath_)),
      display_(state_) {}

LogTableWindow::~LogTableWindow() {
  if (!exists()) return;
  saveState();
  display_.destroyControls();
  factory_.reset();
  delete frame_.data();
}

// A place kept from an earlier run, else beside the main window: to its left when the screen
// has room there (the log graph takes its right), else to its right, else against the screen's
// right edge over as little of it as can be.
void LogTableWindow::place(QWidget& frame) {
  if (state_.xPos >= 0 && state_.yPos >= 0) {
    frame.move(state_.xPos, state_.yPos);
    return;
  }
  const QRect main = owner_.frameGeometry();
  const QScreen* screen = owner_.screen();
  const QRect desktop = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1600, 1200);
  if (main.left() - kLogTableWidth > desktop.left()) {
    frame.move(main.left() - kLogTableWidth - 1, main.top());
  } else if (main.right() + kLogTableWidth < desktop.right()) {
    frame.move(main.right() + 1, main.top());
  } else {
    frame.move(std::max(desktop.left(), desktop.right() - kLogTableWidth), main.top());
  }
}

void LogTableWindow::open() {
  if (exists()) return;
  UserCloseFrame* frame = newPopupFrame(owner_, "LOGTABLE", kLogTableTitle, kLogTableWidth,
                                        kLogTableHeight, [this] { close(); });
  place(*frame);
  auto* surface = new SurfaceWidget(kLogTableHeight, kTableWindowGrey, frame);
  surface->move(0, 0);
  surface->setPaintHandler([this](Canvas& canvas) { display_.paint(canvas); });
  surface->setKeyHandler([this](const KeyEvent& key) {
    if (key.kind == KeyEventKind::KeyDown && key.key == Key::Escape) close();
  });
  surface->setMouseHandler([this](const MouseEvent& mouse) {
    const std::optional<long> line = display_.onMouse(mouse);
    if (line) analysis_.selectFromLogGraph(*line);
    if (surface_) surface_->invalidate(false);
  });
  frame_ = frame;
  surface_ = surface;
  factory_ = std::make_unique<QtControlFactory>(*surface, [this](const ControlNotification& n) {
    display_.onNotification(n);
    if (surface_) surface_->invalidate(false);
  });
  display_.createControls(*factory_);
  shownGeneration_ = -1;
  analysisChanged();
  frame->show();
}

void LogTableWindow::close() {
  if (!exists()) return;
  saveState();
  display_.destroyControls();
  factory_.reset();
  takeDownLater(frame_, surface_);
}

void LogTableWindow::saveState() {
  state_.xPos = frame_->x();
  state_.yPos = frame_->y();
  saveTableState(statePath_, state_);
}

void LogTableWindow::analysisChanged() {
  if (!exists()) return;
  AnalysisView& view = analysis_.view();
  if (view.fileGeneration() != shownGeneration_ && !view.busy()) {
    shownGeneration_ = view.fileGeneration();
    if (AnalysisFile* file = view.hasFile() ? view.file() : nullptr) {
      display_.load(*file, view.built());
    } else {
      display_.clear();
    }
  }
  display_.followSelection(view.selection());
  surface_->invalidate(false);
}

}  // namespace arv
