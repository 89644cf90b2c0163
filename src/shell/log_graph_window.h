// The "Log Graph" window: a floating window owned by the main window beside the analysis display,
// with a surface of its own that LogGraphDisplay paints and its channel choices and scroll bar.
// A line picked in it is selected in the analysis display; the display's changes reach it. Its
// channels, zoom, position and place are kept in the graph's own state file. "Overlay Log..."
// reads a second log to draw over the first.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "analysis/log_graph/log_graph_state_file.h"
#include "displays/analysis/analysis_display.h"
#include "displays/log_graph/log_graph_display.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/surface_widget.h"

namespace arv {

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

 private:
  void place(QWidget& frame);
  void picked(std::optional<long> line);
  void saveState();
  void openOverlay();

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
};

}  // namespace arv
