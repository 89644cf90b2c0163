// The diagnostics graph's scaling and scroll step.
#include "displays/diagnostics/diagnostics_graph.h"

#include <algorithm>

namespace arv {
namespace {

void drawSegment(Canvas& canvas, Rgb colour, int fromY, int toY) {
  const Pen previous = canvas.setPen({colour, 1, PenStyle::Solid});
  canvas.moveTo(kGraphSegmentX, fromY);
  canvas.lineTo(kGraphSegmentX + kGraphStepPixels, toY);
  canvas.setPen(previous);
}

}  // namespace

int o2GraphY(int millivolts) {
  const int mv = std::clamp(millivolts, 0, 1000);
  return kGraphBottomY - nearest(mv / 10.0 * 1.9125);
}

int widebandGraphY(double afr) {
  return kGraphBottomY - nearest((std::clamp(afr, 10.0, 20.0) - 10) * 19.125);
}

void DiagnosticsGraph::step(Canvas& canvas, int o2Millivolts, std::optional<double> widebandAfr) {
  // One pixel at a time, as the display always scrolled; the uncovered column keeps its pixels.
  for (int i = 0; i < kGraphStepPixels; ++i) canvas.scroll(kGraphScrollArea, -1, 0);
  const int o2 = o2GraphY(o2Millivolts);
  drawSegment(canvas, kO2TraceColour, o2Y_, o2);
  o2Y_ = o2;
  if (!widebandAfr) return;
  const int wb = widebandGraphY(*widebandAfr);
  drawSegment(canvas, kWidebandTraceColour, widebandY_, wb);
  widebandY_ = wb;
}

}  // namespace arv
