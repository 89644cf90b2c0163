// A channel's curve as the points of one polyline: a point a line when the view is zoomed in far
// enough to tell lines apart, else each pixel column's lowest and highest value, so that a whole
// log draws in twice as many points as the plot is wide and no one-frame spike is lost.
#pragma once

#include <vector>

#include "analysis/log_graph/log_graph_curve_blocks.h"
#include "analysis/log_graph/log_graph_view.h"
#include "platform/canvas.h"

namespace arv {

struct LogGraphPoint {
  int x = 0;  // the plot column
  float value = 0;
};

// values[j] is drawn where the view's line j + shift is (shift 0 for the log itself); lines the
// view does not hold, and view lines without a value, are left out. blocks are the values'.
std::vector<LogGraphPoint> logGraphCurvePoints(const std::vector<float>& values,
                                               const ValueBlocks& blocks, long shift,
                                               const LogGraphView& view, int width);

// The lowest and highest of the values in view.
ValueExtent logGraphValueExtent(const std::vector<float>& values, const ValueBlocks& blocks,
                                long shift, const LogGraphView& view);

// Drops the points that lie on a straight run between their neighbours (level runs, and
// points inside a column's vertical stroke): fewer points, the same picture.
void removeStraightRuns(std::vector<Point>& points);

}  // namespace arv
