// Opening and closing the log graph window, and routing its input between the graph and the
// analysis display.
#include "shell/log_graph_window.h"

#include <cctype>

#include "displays/analysis/analysis_drawing.h"
#include "platform/paths.h"
#include "shell/floating_place.h"
#include "shell/user_close_frame.h"

namespace arv {

namespace {

// Shows the log graph in its own frame and passes input both ways between the graph and the
// analysis display. open() builds the frame, surface and controls, then calls analysisChanged() to
// fill the graph; after that a picked line goes out through picked(), and changes in the analysis
// come back through analysisChanged(). The graph state is loaded once at construction and written
// whenever an existing window is closed or destroyed.
constexpr Rgb kGraphWindowGrey{220, 220, 220};

}  // namespace

LogGraphWindow::LogGraphWindow(AnalysisDisplay& analysis, QWidget& owner, std::string statePath,
                               const Settings& settings, Dialogs& dialogs)
    : analysis_(analysis),
      owner_(owner),
      statePath_(std::move(statePath)),
      settings_(settings),
      dialogs_(dialogs),
      state_(loadLogGraphState(statePath_)),
      display_(state_),
      reader_([&owner](std::function<void()> call) {
        QMetaObject::invokeMethod(&owner, std::move(call), Qt::QueuedConnection);
      }) {}

LogGraphWindow::~LogGraphWindow() {
  if (!exists()) return;
  endOverlayRead();
  saveState();
  display_.destroyControls();
  factory_.reset();
  delete frame_.data();
}

// A place kept from an earlier run, pulled back onto the screen, else beside the main window.
void LogGraphWindow::place(QWidget& frame) {
  std::optional<QPoint> saved;
  if (state_.xPos >= 0 && state_.yPos >= 0) saved = QPoint(state_.xPos, state_.yPos);
  frame.move(floatingPlace(floatingPlaceRequest(owner_, {kLogGraphWidth, kLogGraphHeight},
                                                rectOf(kAnalysisRowsArea), saved)));
}

void LogGraphWindow::open() {
  if (exists()) return;
  UserCloseFrame* frame = newPopupFrame(owner_, "LOGGRAPH", kLogGraphTitle, kLogGraphWidth,
                                        kLogGraphHeight, [this] { close(); });
  place(*frame);
  auto* surface = new SurfaceWidget(kLogGraphHeight, kGraphWindowGrey, frame);
  surface->move(0, 0);
  surface->setPaintHandler([this](Canvas& canvas) { display_.paint(canvas); });
  surface->setKeyHandler([this](const KeyEvent& key) { onKey(key); });
  surface->setMouseHandler([this](const MouseEvent& mouse) {
    const std::optional<long> line = display_.onMouse(mouse);
    // Moves that pick nothing leave the picture as it is.
    if (line || mouse.kind == MouseEventKind::Wheel) picked(line);
  });
  frame_ = frame;
  surface_ = surface;
  factory_ = std::make_unique<QtControlFactory>(
      *surface, [this](const ControlNotification& n) { onNotification(n); });
  display_.createControls(*factory_);
  addActions(*frame);
  shownGeneration_ = -1;
  analysisChanged();
  frame->show();
}

void LogGraphWindow::onKey(const KeyEvent& key) {
  if (key.kind == KeyEventKind::KeyDown && key.key == Key::Escape) {
    // Escape stops a running overlay read first, as it stops the analysis build.
    if (reader_.running()) {
      reader_.cancel();
    } else {
      close();
    }
    return;
  }
  if (key.kind == KeyEventKind::Character) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(key.character)));
    if (c == 'D' && distanceAction_ && distanceAction_->isEnabled()) distanceAction_->trigger();
    if (c == 'S' && scalesAction_) scalesAction_->trigger();
    return;
  }
  picked(display_.onKey(key));
}

void LogGraphWindow::onNotification(const ControlNotification& n) {
  // The overlay button opens a log, or cancels the read under way.
  if (display_.onNotification(n)) {
    if (reader_.running()) {
      reader_.cancel();
    } else {
      openOverlay();
    }
  }
  if (surface_) surface_->invalidate(true);
}

void LogGraphWindow::close() {
  if (!exists()) return;
  endOverlayRead();
  delete scalesDialog_.data();
  saveState();
  display_.destroyControls();
  factory_.reset();
  takeDownLater(frame_, surface_);
}

void LogGraphWindow::saveState() {
  state_.xPos = frame_->x();
  state_.yPos = frame_->y();
  saveLogGraphState(statePath_, state_);
}

// The context menu's items, with their keys.
void LogGraphWindow::addActions(QWidget& frame) {
  // The keys come through the graph's own key handler; the menu shows them after a tab.
  auto* distance = new QAction(QString(kPlotByDistanceText) + "\tD", &frame);
  distance->setCheckable(true);
  QObject::connect(distance, &QAction::triggered, &frame, [this](bool checked) {
    display_.setAxis(checked ? LogGraphAxis::Distance : LogGraphAxis::Time);
    saveState();
    if (surface_) surface_->invalidate(true);
  });
  auto* scales = new QAction(QString(kScalesText) + "\tS", &frame);
  QObject::connect(scales, &QAction::triggered, &frame, [this] { openScales(); });
  frame.addAction(distance);
  frame.addAction(scales);
  frame.setContextMenuPolicy(Qt::ActionsContextMenu);
  distanceAction_ = distance;
  scalesAction_ = scales;
  syncActions();
}

// Distance is offered only for a log with a pass; the item stays ticked as the choice is kept.
void LogGraphWindow::syncActions() {
  if (!distanceAction_) return;
  distanceAction_->setEnabled(display_.distanceAvailable());
  distanceAction_->setChecked(display_.axis() == LogGraphAxis::Distance);
}

void LogGraphWindow::openScales() {
  if (scalesDialog_) {
    scalesDialog_->raise();
    scalesDialog_->activateWindow();
    return;
  }
  auto* dialog = new LogGraphScalesDialog(*frame_, display_.ranges(),
                                          {settings_.kphOrMph == 1, settings_.temperScale == 1},
                                          [this](std::vector<LogGraphFixedRange> ranges) {
                                            display_.setRanges(std::move(ranges));
                                            saveState();
                                            if (surface_) surface_->invalidate(true);
                                          });
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowModality(Qt::WindowModal);
  scalesDialog_ = dialog;
  dialog->show();
}

// The second log is read once, with the settings of the first, and never written; the read runs
// on a worker thread with its progress over the scroll bar, and Cancel or Escape stops it.
void LogGraphWindow::openOverlay() {
  FileDialogRequest request;
  request.title = "Overlay Log";
  request.filters = {{"Data Logs (*.dat)", "*.dat"}, {"All Files (*.*)", "*"}};
  request.mustExist = true;
  const std::optional<std::string> path = dialogs_.openFile(request);
  if (!path || !exists()) return;
  constexpr ControlRect bar{0, kLogGraphHeight - kLogGraphBarHeight, kLogGraphWidth,
                            kLogGraphBarHeight};
  progressBar_ = factory_->createProgressBar(kLogGraphProgressId, bar);
  progress_ = std::make_unique<PixelStepProgress>(*progressBar_, bar.width);
  display_.setOverlayReading(true);
  reader_.start(*path, settings_, progress_.get(),
                [this](OverlayReadOutcome outcome) { overlayRead(std::move(outcome)); });
}

// Stops a read still running (closing the window) before its progress bar goes.
void LogGraphWindow::endOverlayRead() {
  reader_.stop();
  progress_.reset();
  progressBar_.reset();
  display_.setOverlayReading(false);
}

// A failed or cancelled read leaves the graph as it was.
void LogGraphWindow::overlayRead(OverlayReadOutcome outcome) {
  endOverlayRead();
  if (surface_) surface_->invalidate(true);
  if (outcome.cancelled) return;
  if (!outcome.series) {
    dialogs_.messageBox(outcome.error, "Overlay Log", MessageButtons::Ok, MessageIcon::Warning);
    return;
  }
  if (!display_.setOverlay(std::move(*outcome.series), splitPath(outcome.path).name)) {
    dialogs_.messageBox("The logs cannot be aligned at their " +
                            overlayAlignmentName(state_.align) +
                            ": one of them has no such place. Choose another alignment.",
                        "Overlay Log", MessageButtons::Ok, MessageIcon::Warning);
  }
}

void LogGraphWindow::analysisChanged() {
  if (!exists()) return;
  AnalysisView& view = analysis_.view();
  if (view.fileGeneration() != shownGeneration_ && !view.busy()) {
    shownGeneration_ = view.fileGeneration();
    display_.setUnits({settings_.kphOrMph == 1, settings_.temperScale == 1});
    if (AnalysisFile* file = view.hasFile() ? view.file() : nullptr) {
      display_.load(*file, view.knockCounts());
    } else {
      display_.clear();
    }
    syncActions();
  }
  std::vector<LogGraphBand> bands;
  for (const FindStretch& s : analysis_.find().stretches()) bands.push_back({s.first, s.last});
  display_.setBands(std::move(bands));
  display_.followSelection(view.selection());
  surface_->invalidate(true);
}

void LogGraphWindow::picked(std::optional<long> line) {
  // Without a line the selection stays as it is and the graph is only repainted, as after a key or
  // wheel turn that picked nothing.
  if (line) analysis_.selectFromLogGraph(*line);
  if (surface_) surface_->invalidate(true);
}

}  // namespace arv
