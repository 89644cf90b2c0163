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
  // The picture of four one-pixel scrolls, whose uncovered column keeps its pixels, so that the
  // last column spreads over the step: one move of the whole step, then the narrow strip left
  // at the right edge takes the last column's pixels one at a time.
  canvas.scroll(kGraphScrollArea, -kGraphStepPixels, 0);
  const Rect edge{kGraphScrollArea.right - kGraphStepPixels, kGraphScrollArea.top,
                  kGraphScrollArea.right, kGraphScrollArea.bottom};
  for (int i = 1; i < kGraphStepPixels; ++i) canvas.scroll(edge, -1, 0);
  const int o2 = o2GraphY(o2Millivolts);
  drawSegment(canvas, kO2TraceColour, o2Y_, o2);
  o2Y_ = o2;
  if (!widebandAfr) return;
  const int wb = widebandGraphY(*widebandAfr);
  drawSegment(canvas, kWidebandTraceColour, widebandY_, wb);
  widebandY_ = wb;
}

}  // namespace arv
