// The "1/4 Mile Graph" window's contents: the results of the run from the analysis display's top
// line, the legend, four axes, the curves with their second marks and marker ticks, and the
// draggable cursor (an inverted column) with the readout of the line under it. Drawn through the
// canvas; the desktop program makes the window and forwards its paint and mouse here.
#pragma once

#include "analysis/analysis_view.h"
#include "decoding/adc_channels.h"
#include "platform/input.h"
#include "platform/window_surface.h"

namespace arv {

constexpr int kGraphWindowWidth = 800;
constexpr int kGraphWindowHeight = 600;
constexpr int kGraphClientHeight = 575;
constexpr const char* kGraphWindowTitle = "1/4 Mile Graph";
constexpr int kGraphScrollBarId = 601;
constexpr ControlRect kGraphScrollBarRect{110, 507, 684, 18};

class QuarterMileDisplay {
 public:
  // The references must outlive the display; UI thread only.
  QuarterMileDisplay(AnalysisView& view, const Settings& settings, const ChannelState& channels)
      : view_(view), settings_(settings), channels_(channels) {}

  // The window was made (its surface) or is gone (nullptr).
  void attach(WindowSurface* surface);

  void paint(Canvas& canvas);
  // Returns whether the pointer should show the left-right sizing shape.
  bool onMouse(const MouseEvent& mouse);

  int cursorX() const { return cursorX_; }
  bool dragging() const { return dragging_; }

 private:
  bool wideband() const { return channels_.preferredWidebandChannel >= 0; }
  bool kph() const { return settings_.kphOrMph == 1; }
  int pixelsPerFrame() const { return quarterMileScale(view_.quarterMile()).pixelsPerFrame; }
  void moveCursor(int mouseX);
  void drawReadout(Canvas& canvas);
  void drawCursor(Canvas& canvas) const;

  AnalysisView& view_;
  const Settings& settings_;
  const ChannelState& channels_;
  WindowSurface* surface_ = nullptr;
  int cursorX_ = 122;
  bool dragging_ = false;
  bool inside_ = false;
  Point lastMouse_;
};

}  // namespace arv
