// Drawing a log graph through a Canvas: a legend of the channels' names and units (with the
// values under the cursor in the window), each channel's value scale in its colour beside the
// plot, the curves of up to six channels with a second log's curves lighter over them on the same
// scales, marks and time records as ticks, knock events as dots on the RPM curve, the time axis
// at round steps and the cursor. The window and the SVG export share it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "analysis/log_graph/graph_series.h"
#include "analysis/log_graph/graph_view.h"
#include "analysis/log_graph/log_graph_scale.h"
#include "platform/canvas.h"

namespace arv {

constexpr int kGraphLegendHeight = 34;
constexpr int kGraphAxisHeight = 18;
constexpr int kGraphScaleWidth = 42;  // one channel's scale: ticks and labels of up to 4 digits
constexpr Rgb kGraphBackground{255, 255, 255};
constexpr Rgb kGraphMarkColour{210, 63, 10};
constexpr Rgb kGraphTimeColour{90, 90, 200};
constexpr Rgb kGraphKnockColour{230, 0, 0};
// Stretches of lines where a find condition holds, shaded behind the curves.
constexpr Rgb kGraphBandColour{255, 236, 179};
// How far a second log's curves are moved towards the background.
constexpr int kGraphOverlayFade = 55;

// A second log drawn over the first: its line j lies where the first log's line j + shift does.
struct GraphOverlay {
  const GraphSeries* series = nullptr;
  long shift = 0;
  std::string label;  // names the log and its alignment in the legend
};

// Lines first … last (both drawn), shaded as a band along the time axis.
struct GraphBand {
  long first = 0;
  long last = 0;
};

struct GraphPicture {
  std::span<const GraphChannel> channels;  // the first six are drawn
  const GraphOverlay* overlay = nullptr;
  std::span<const GraphFixedRange> fixedRanges;
  GraphUnits units;
  bool readout = true;               // the legend shows the values at the cursor
  std::span<const GraphBand> bands;  // in the order of their lines
};

// The part of `area` the curves are drawn in, between the scales of `channelCount` channels (the
// odd ones left, the even ones right); clicks there select lines.
Rect graphPlotArea(const Rect& area, size_t channelCount);

// Each drawn channel's scale: the user's fixed range, else round limits around the values in
// view (the overlay's included).
std::vector<ValueScale> graphScales(const GraphSeries& series, const GraphView& view,
                                    const GraphPicture& picture);

// The y pixel of a value on a scale inside the plot area; the scale's limits lie a few pixels
// inside the frame, so a curve at them stays in sight.
int graphValueY(const ValueScale& scale, double value, const Rect& plot);

// The x pixel of a fractional line position, as GraphView::columnOf places whole lines.
double graphLineX(const GraphView& view, double line, const Rect& plot);

void paintLogGraph(Canvas& canvas, const GraphSeries& series, const GraphView& view,
                   const GraphPicture& picture, const Rect& area);

}  // namespace arv
