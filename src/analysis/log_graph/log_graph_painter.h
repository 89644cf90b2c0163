// Drawing a log graph through a Canvas: a legend of the channels' names and units (with the
// values under the cursor in the window), each channel's value scale in its colour beside the
// plot, the curves of up to six channels with a second log's curves lighter over them on the same
// scales, marks and time records as ticks, knock events as dots on the RPM curve, the time axis
// (or a pass's distance from its launch) at round steps and the cursor. The window and the SVG
// export share it.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "analysis/log_graph/log_graph_distance.h"
#include "analysis/log_graph/log_graph_scale.h"
#include "analysis/log_graph/log_graph_series.h"
#include "analysis/log_graph/log_graph_view.h"
#include "platform/canvas.h"

namespace arv {

constexpr int kLogGraphLegendHeight = 34;
constexpr int kLogGraphAxisHeight = 18;
constexpr int kLogGraphScaleWidth = 42;  // one channel's scale: ticks and labels of up to 4 digits
constexpr Rgb kLogGraphBackground{255, 255, 255};
constexpr Rgb kLogGraphMarkColour{210, 63, 10};
constexpr Rgb kLogGraphTimeColour{90, 90, 200};
constexpr Rgb kLogGraphKnockColour{230, 0, 0};
// Stretches of lines where a find condition holds, shaded behind the curves.
constexpr Rgb kLogGraphBandColour{255, 236, 179};
// How far a second log's curves are moved towards the background.
constexpr int kLogGraphOverlayFade = 55;

// A second log drawn over the first: its line j lies where the first log's line j + shift does.
struct LogGraphOverlay {
  const LogGraphSeries* series = nullptr;
  long shift = 0;
  std::string label;  // names the log and its alignment in the legend
  // Its pass, for the distance axis: each log is laid out from its own launch, and the legend
  // names it by `name` (the log's file name) when given, not by its alignment.
  const LogGraphPass* pass = nullptr;
  std::string name{};
};

// Lines first … last (both drawn), shaded as a band along the time axis.
struct LogGraphBand {
  long first = 0;
  long last = 0;
};

struct LogGraphPicture {
  std::span<const LogGraphChannel> channels;  // the first six are drawn
  const LogGraphOverlay* overlay = nullptr;
  std::span<const LogGraphFixedRange> fixedRanges;
  LogGraphUnits units;
  bool readout = true;                  // the legend shows the values at the cursor
  std::span<const LogGraphBand> bands;  // in the order of their lines
  // When set, the x axis is this pass's distance from its launch instead of the time.
  const LogGraphPass* pass = nullptr;
  const char* notice = nullptr;  // said at the end of the legend's second row
};

// The part of `area` the curves are drawn in, between the scales of `channelCount` channels (the
// odd ones left, the even ones right); clicks there select lines.
Rect logGraphPlotArea(const Rect& area, size_t channelCount);

// Each drawn channel's scale: the user's fixed range, else round limits around the values in
// view (the overlay's included).
std::vector<LogGraphScale> logGraphScales(const LogGraphSeries& series, const LogGraphView& view,
                                          const LogGraphPicture& picture);

// The y pixel of a value on a scale inside the plot area; the scale's limits lie a few pixels
// inside the frame, so a curve at them stays in sight.
int logGraphValueY(const LogGraphScale& scale, double value, const Rect& plot);

// The x pixel of a fractional line position, as LogGraphView::columnOf places whole lines.
double logGraphLineX(const LogGraphView& view, double line, const Rect& plot);

// The distance the x axis spans on the distance axis: the longer of the two passes.
double logGraphDistanceSpan(const LogGraphPicture& picture);
// The x pixel of a distance from the launch, 0 ft and the span just inside the frame, and the
// distance at an x pixel.
double logGraphFeetX(double feet, double span, const Rect& plot);
double logGraphFeetAt(int x, double span, const Rect& plot);

void paintLogGraph(Canvas& canvas, const LogGraphSeries& series, const LogGraphView& view,
                   const LogGraphPicture& picture, const Rect& area);

}  // namespace arv
