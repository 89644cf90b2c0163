// The scrolling graph of the sensor diagnostics display: the narrow-band O2 voltage and, when a
// preferred wideband channel exists, the wideband AFR, one 4-pixel step per drawn frame.
#pragma once

#include <optional>

#include "platform/canvas.h"

namespace arv {

inline constexpr Rgb kO2TraceColour{240, 10, 10};
inline constexpr Rgb kWidebandTraceColour{240, 10, 240};

// The part of the graph that scrolls; the newest segment runs from x 763 to 767.
inline constexpr Rect kGraphScrollArea{92, 330, 771, 522};
constexpr int kGraphStepPixels = 4;
constexpr int kGraphSegmentX = 763;
constexpr int kGraphStartY = 425;
constexpr int kGraphTopY = 330;     // 1000 mV, AFR 20
constexpr int kGraphBottomY = 521;  // 0 mV, AFR 10

// Rounds a non-negative value to the nearest integer, halves up.
constexpr int nearest(double v) { return static_cast<int>(v + 0.5); }

// The y of the O2 trace for MILLIVOLTS, which is held at 1000 and below.
int o2GraphY(int millivolts);
// The y of the wideband trace for AFR, held inside 10..20.
int widebandGraphY(double afr);

class DiagnosticsGraph {
 public:
  // Scrolls the graph left by one step and draws the new segments from the last y of each trace.
  // No wideband value: that trace is not drawn and keeps its last y.
  void step(Canvas& canvas, int o2Millivolts, std::optional<double> widebandAfr);

  int o2Y() const { return o2Y_; }
  int widebandY() const { return widebandY_; }

 private:
  int o2Y_ = kGraphStartY;
  int widebandY_ = kGraphStartY;
};

}  // namespace arv
