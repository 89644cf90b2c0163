// The pieces of the log graph's drawing that the time axis and the distance axis share.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/log_graph/log_graph_curve.h"
#include "analysis/log_graph/log_graph_painter.h"

namespace arv::log_graph_parts {

constexpr Rgb kFrameColour{20, 20, 20};
constexpr Rgb kGridColour{215, 215, 215};
constexpr int kTickHeight = 7;
constexpr int kKnockDot = 5;
constexpr int kLabelGap = 24;  // the least room between two axis labels

inline int plotColumns(const Rect& plot) { return plot.right - plot.left; }
Rgb curveColour(LogGraphChannel channel, bool overlay);

// What the legend reads: the values of a line of the log and of the overlay (-1: none) and the
// text of its second row.
struct LegendReadout {
  long line = -1;
  long overlayLine = -1;
  std::string second;
};
void paintLegend(Canvas& canvas, const LogGraphSeries& series, const LogGraphPicture& picture,
                 const LegendReadout& readout, const Rect& area);

// Each drawn channel's value scale beside the plot.
void paintScales(Canvas& canvas, const LogGraphPicture& picture,
                 const std::vector<LogGraphScale>& scales, const Rect& plot);

// Draws a curve's points as one polyline, straight runs left out.
void paintPoints(Canvas& canvas, std::vector<Point>& points, Rgb colour);

// A dot on the RPM curve for a knock event.
void paintKnockDot(Canvas& canvas, int x, int y);

// The fixed range of the channel, when the user set a usable one.
std::optional<LogGraphScale> fixedScale(const LogGraphPicture& picture, LogGraphChannel channel);
// The scale of values in low … high, else (no value) of the channel's nominal range.
LogGraphScale dataScale(LogGraphChannel channel, const ValueExtent& extent);

// The distance axis's picture: legend, scales, curves, ticks, knock dots and cursor laid out by
// the feet of the pass from its launch.
void paintByDistance(Canvas& canvas, const LogGraphSeries& series, const LogGraphView& view,
                     const LogGraphPicture& picture, const Rect& area, const Rect& plot);
// The scales of the lines of the pass (and the overlay's pass).
std::vector<LogGraphScale> distanceScales(const LogGraphSeries& series,
                                          const LogGraphPicture& picture);

}  // namespace arv::log_graph_parts
