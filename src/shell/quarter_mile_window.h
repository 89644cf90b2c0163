// The "1/4 Mile Graph" window: a pop-up owned by the main window with a surface of its own that
// QuarterMileDisplay paints, and a horizontal scroll bar kept in step with the analysis scroll bar.
// Its keys, wheel and bar move the analysis display's start line. The window's place is kept for
// the next time it opens while the program runs.
#pragma once

#include <QPointer>
#include <QWidget>
#include <memory>

#include "displays/analysis/analysis_display.h"
#include "displays/analysis/quarter_mile_display.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/surface_widget.h"

namespace arv {

class QuarterMileWindow : public QuarterMileGraphWindow {
 public:
  // UI thread; the references must outlive the window.
  QuarterMileWindow(AnalysisDisplay& analysis, QuarterMileDisplay& graph, QWidget& owner);
  ~QuarterMileWindow() override;
  QuarterMileWindow(const QuarterMileWindow&) = delete;
  QuarterMileWindow& operator=(const QuarterMileWindow&) = delete;

  bool exists() const override { return !frame_.isNull(); }
  void open() override;
  void close() override;
  void refresh() override;
  int trackPosition() const override;

  // While the window exists.
  QWidget* frame() { return frame_.data(); }
  SurfaceWidget* surface() { return surface_.data(); }
  ScrollBarControl* scrollBar() { return bar_.get(); }

 private:
  void onKey(const KeyEvent& key);
  void onMouse(const MouseEvent& mouse);
  void onNotification(const ControlNotification& notification);

  AnalysisDisplay& analysis_;
  QuarterMileDisplay& graph_;
  QWidget& owner_;
  QPointer<QWidget> frame_;
  QPointer<SurfaceWidget> surface_;
  std::unique_ptr<QtControlFactory> factory_;
  std::unique_ptr<ScrollBarControl> bar_;
  std::optional<QPoint> place_;  // where it was when last closed
};

}  // namespace arv
