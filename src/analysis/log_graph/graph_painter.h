// Drawing a log graph through a Canvas: legend with the values under the cursor, the curves of
// up to six channels each on its own scale, marks and time records as ticks, knock events as dots
// on the RPM curve, the run-time axis and the cursor. The window and the SVG export share it.
#pragma once

#include <span>

#include "analysis/log_graph/graph_series.h"
#include "analysis/log_graph/graph_view.h"
#include "platform/canvas.h"

namespace arv {

constexpr int kGraphLegendHeight = 20;
constexpr int kGraphAxisHeight = 18;
constexpr Rgb kGraphBackground{255, 255, 255};
constexpr Rgb kGraphMarkColour{210, 63, 10};
constexpr Rgb kGraphTimeColour{90, 90, 200};
constexpr Rgb kGraphKnockColour{230, 0, 0};

// The part of `area` the curves are drawn in; clicks there select lines.
Rect graphPlotArea(const Rect& area);

// The y pixel of a value on a channel's scale inside the plot area.
int graphValueY(const GraphSeries& series, GraphChannel channel, double value, const Rect& plot);

void paintLogGraph(Canvas& canvas, const GraphSeries& series, const GraphView& view,
                   std::span<const GraphChannel> channels, const Rect& area);

}  // namespace arv
