// The "Log Table" window: a floating window owned by the main window beside the analysis
// display, with a surface of its own that LogTableDisplay paints and its choices. A cell clicked
// in it selects that cell's next line in the analysis display; the display's changes reach it.
// Its choices and place are kept in the table's own settings file.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "analysis/log_table/table_state_file.h"
#include "displays/analysis/analysis_display.h"
#include "displays/log_table/log_table_display.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/surface_widget.h"

namespace arv {

class LogTableWindow : public LogGraphLink {
 public:
  // statePath: the settings file; owner: the main window. UI thread; the references must
  // outlive the window.
  LogTableWindow(AnalysisDisplay& analysis, QWidget& owner, std::string statePath);
  ~LogTableWindow() override;
  LogTableWindow(const LogTableWindow&) = delete;
  LogTableWindow& operator=(const LogTableWindow&) = delete;

  bool exists() const override { return !frame_.isNull(); }
  void open() override;
  // Takes the window down and saves its settings.
  void close() override;
  void analysisChanged() override;

  // While the window exists.
  QWidget* frame() { return frame_.data(); }
  SurfaceWidget* surface() { return surface_.data(); }
  LogTableDisplay& display() { return display_; }
  const TableState& state() const { return state_; }

 private:
  void place(QWidget& frame);
  void saveState();

  AnalysisDisplay& analysis_;
  QWidget& owner_;
  std::string statePath_;
  TableState state_;
  LogTableDisplay display_;
  long shownGeneration_ = -1;
  QPointer<QWidget> frame_;
  QPointer<SurfaceWidget> surface_;
  std::unique_ptr<QtControlFactory> factory_;
};

}  // namespace arv
