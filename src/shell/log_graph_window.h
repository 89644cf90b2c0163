// The "Log Graph" window: a floating window owned by the main window beside the analysis display,
// with a surface of its own that LogGraphDisplay paints and its channel choices and scroll bar.
// A line picked in it is selected in the analysis display; the display's changes reach it. Its
// channels, zoom, position and place are kept in the graph's own state file. "Overlay Log..."
// reads a second log to draw over the first, on a worker thread with a progress bar. Its context
// menu switches the x axis between time and distance (D) and opens the Scales dialog (S).
#pragma once

#include <QAction>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "analysis/log_graph/log_graph_state_file.h"
#include "displays/analysis/analysis_display.h"
#include "displays/analysis/analysis_progress.h"
#include "displays/log_graph/log_graph_display.h"
#include "displays/log_graph/overlay_reader.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/surface_widget.h"
#include "shell/log_graph_scales_dialog.h"

namespace arv {

constexpr const char* kPlotByDistanceText = "Plot Against &Distance";
constexpr const char* kScalesText = "&Scales...";
constexpr int kLogGraphProgressId = 723;

class LogGraphWindow : public LogGraphLink {
 public:
  // statePath: the state file; owner: the main window; settings: the units and devices an overlay
  // log is read with; dialogs: where "Overlay Log..." asks for the file. UI thread; the references
  // must outlive the window.
  LogGraphWindow(AnalysisDisplay& analysis, QWidget& owner, std::string statePath,
                 const Settings& settings, Dialogs& dialogs);
  ~LogGraphWindow() override;
  LogGraphWindow(const LogGraphWindow&) = delete;
  LogGraphWindow& operator=(const LogGraphWindow&) = delete;

  bool exists() const override { return !frame_.isNull(); }
  void open() override;
  // Takes the window down and saves its state.
  void close() override;
  void analysisChanged() override;

  // While the window exists.
  QWidget* frame() { return frame_.data(); }
  SurfaceWidget* surface() { return surface_.data(); }
  LogGraphDisplay& display() { return display_; }
  const LogGraphState& state() const { return state_; }
  QAction* distanceAction() { return distanceAction_.data(); }
  QAction* scalesAction() { return scalesAction_.data(); }
  // The open Scales dialog, if any.
  LogGraphScalesDialog* scalesDialog() { return scalesDialog_.data(); }

 private:
  void place(QWidget& frame);
  void picked(std::optional<long> line);
  // The graph's keys (Escape, D, S, then the display's own) and its controls' notifications.
  void onKey(const KeyEvent& key);
  void onNotification(const ControlNotification& n);
  void saveState();
  void openOverlay();
  void overlayRead(OverlayReadOutcome outcome);
  void endOverlayRead();
  void addActions(QWidget& frame);
  void syncActions();
  void openScales();

  AnalysisDisplay& analysis_;
  QWidget& owner_;
  std::string statePath_;
  const Settings& settings_;
  Dialogs& dialogs_;
  LogGraphState state_;
  LogGraphDisplay display_;
  long shownGeneration_ = -1;
  QPointer<QWidget> frame_;
  QPointer<SurfaceWidget> surface_;
  std::unique_ptr<QtControlFactory> factory_;
  QPointer<QAction> distanceAction_;
  QPointer<QAction> scalesAction_;
  QPointer<LogGraphScalesDialog> scalesDialog_;
  std::unique_ptr<ProgressControl> progressBar_;
  std::unique_ptr<PixelStepProgress> progress_;
  OverlayReader reader_;  // last, so that it stops before the rest goes
};

}  // namespace arv
