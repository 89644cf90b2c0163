// Opening and closing the log graph window, and routing its input between the graph and the
// analysis display.
#include "shell/log_graph_window.h"

#include "analysis/log_graph/log_graph_series_sink.h"
#include "displays/analysis/analysis_drawing.h"
#include "platform/paths.h"
#include "shell/floating_place.h"
#include "shell/user_close_frame.h"

namespace arv {

namespace {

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
      display_(state_) {}

LogGraphWindow::~LogGraphWindow() {
  if (!exists()) return;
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
  surface->setKeyHandler([this](const KeyEvent& key) {
    if (key.kind == KeyEventKind::KeyDown && key.key == Key::Escape) {
      close();
      return;
    }
    picked(display_.onKey(key));
  });
  surface->setMouseHandler([this](const MouseEvent& mouse) {
    const std::optional<long> line = display_.onMouse(mouse);
    // Moves that pick nothing leave the picture as it is.
    if (line || mouse.kind == MouseEventKind::Wheel) picked(line);
  });
  frame_ = frame;
  surface_ = surface;
  factory_ = std::make_unique<QtControlFactory>(*surface, [this](const ControlNotification& n) {
    if (display_.onNotification(n)) openOverlay();
    if (surface_) surface_->invalidate(true);
  });
  display_.createControls(*factory_);
  shownGeneration_ = -1;
  analysisChanged();
  frame->show();
}

void LogGraphWindow::close() {
  if (!exists()) return;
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

// The second log is read once, with the settings of the first, and never written.
void LogGraphWindow::openOverlay() {
  FileDialogRequest request;
  request.title = "Overlay Log";
  request.filters = {{"Data Logs (*.dat)", "*.dat"}, {"All Files (*.*)", "*"}};
  request.mustExist = true;
  const std::optional<std::string> path = dialogs_.openFile(request);
  if (!path) return;
  LogGraphRead read = readLogGraphSeries(*path, settings_);
  if (!read.series) {
    dialogs_.messageBox(read.error, "Overlay Log", MessageButtons::Ok, MessageIcon::Warning);
    return;
  }
  if (!display_.setOverlay(std::move(*read.series), splitPath(*path).name)) {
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
  }
  std::vector<LogGraphBand> bands;
  for (const FindStretch& s : analysis_.find().stretches()) bands.push_back({s.first, s.last});
  display_.setBands(std::move(bands));
  display_.followSelection(view.selection());
  surface_->invalidate(true);
}

void LogGraphWindow::picked(std::optional<long> line) {
  if (line) analysis_.selectFromLogGraph(*line);
  if (surface_) surface_->invalidate(true);
}

}  // namespace arv
