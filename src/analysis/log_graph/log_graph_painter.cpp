// The log graph's drawing.
#include "analysis/log_graph/log_graph_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/log_graph/log_graph_curve.h"
#include "analysis/log_graph/log_graph_painter_parts.h"

namespace arv {

using namespace log_graph_parts;

namespace {

// Paints a log against time, and lays down the background and frame before handing a picture with
// a pass over to the distance layout. paintLogGraph cuts the plot out of the area, fills the
// legend from timeReadout, gets one scale per drawn channel and then paints from back to front:
// bands, scales, grid, ticks, overlay curves, own curves, knock dots, cursor. Scales and channels
// are matched by index throughout, and logGraphValueY turns values into heights for scales, curves
// and dots alike, so they line up. The canvas carries pen, brush, font and text alignment from
// call to call, so the order of the setters matters.
constexpr int kValueInset = 5;
// The tick's stroke is given an end 5 pixels out from the scale's line and its label starts at 6,
// so the two do not touch.
constexpr int kScaleTick = 4;
// The second row's text starts 3 + 16 = 19 pixels below the top of the legend, which is 34 high.
constexpr int kLegendRow = 16;

// The same cap as in logGraphPlotArea and distanceScales; the three must agree, or scales would be
// drawn where no room was kept for them.
size_t drawnCount(const LogGraphPicture& picture) {
  return std::min<size_t>(picture.channels.size(), kMaxLogGraphChannels);
}

// Appends to out instead of replacing it, so the legend can build "value/overlay value" in one
// string. With one decimal, 12.34 adds "12.3".
void valueText(const LogGraphChannelSpec& spec, double value, std::string& out) {
  char text[24];
  std::snprintf(text, sizeof text, "%.*f", spec.decimals, value);
  out += text;
}

// The legend's readout on the time axis: the cursor's line, the overlay's line beside it and the
// time between them.
LegendReadout timeReadout(const LogGraphSeries& series, const LogGraphView& view,
                          const LogGraphPicture& picture) {
  LegendReadout readout;
  // An empty log has no line to ask for its time, so it counts as having no readout.
  const bool values = picture.readout && series.lineCount() > 0;
  const LogGraphOverlay* overlay = picture.overlay;
  const long overlayLine = overlay != nullptr ? view.cursor() - overlay->shift : -1;
  const bool overlayValue = values && overlay != nullptr && overlayLine >= 0 &&
                            overlayLine < overlay->series->lineCount();
  if (values) readout.line = view.cursor();
  if (overlayValue) readout.overlayLine = overlayLine;
  char text[64];
  if (values) {
    const double at = series.seconds(view.cursor());
    // The log's last time is handed over as the largest one, so the label's form does not depend
    // on where the cursor stands.
    readout.second = "Cursor " + timeLabel(at, 0.1, series.seconds(series.lineCount() - 1));
  }
  if (overlay != nullptr) {
    if (!readout.second.empty()) readout.second += "   ";
    readout.second += "Lighter: " + overlay->label;
    if (overlayValue) {
      // The overlay's time minus this log's, always with its sign: 12.50 s against 12.00 s reads
      // ", +0.50 s".
      std::snprintf(text, sizeof text, ", %+.2f s",
                    overlay->series->seconds(overlayLine) - series.seconds(view.cursor()));
      readout.second += text;
    }
  }
  // The notice is added last and does not depend on the readout, so it also shows when the values
  // are switched off.
  if (picture.notice != nullptr) {
    if (!readout.second.empty()) readout.second += "   ";
    readout.second += picture.notice;
  }
  return readout;
}

}  // namespace

namespace log_graph_parts {

// The overlay's curve is the channel's own colour mixed with the background, so both logs' curves
// of one channel can be matched by eye.
Rgb curveColour(LogGraphChannel channel, bool overlay) {
  const Rgb own = logGraphChannelSpec(channel).colour;
  return overlay ? blended(own, kLogGraphBackground, kLogGraphOverlayFade) : own;
}

// Serves both axes: the caller decides which lines are read and what the second row says. A line
// of -1 leaves just the names and units.
void paintLegend(Canvas& canvas, const LogGraphSeries& series, const LogGraphPicture& picture,
                 const LegendReadout& readout, const Rect& area) {
  canvas.setFont(FontId::SmallFixed);
  canvas.setBackgroundMode(BackgroundMode::Transparent);
  canvas.setTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
  // Divided by the largest number of channels, not by the number drawn, so the entries keep their
  // places when a channel is added or removed.
  const int cell = (area.right - area.left) / kMaxLogGraphChannels;
  // The lines are checked again here because they index the series below, whichever axis filled in
  // the readout.
  const bool values = readout.line >= 0 && readout.line < series.lineCount();
  const LogGraphOverlay* overlay = picture.overlay;
  const bool overlayValue = values && overlay != nullptr && readout.overlayLine >= 0 &&
                            readout.overlayLine < overlay->series->lineCount();
  for (size_t i = 0; i < drawnCount(picture); ++i) {
    const LogGraphChannel channel = picture.channels[i];
    const LogGraphChannelSpec& spec = logGraphChannelSpec(channel);
    const int x = area.left + static_cast<int>(i) * cell + 4;
    canvas.fillRect({x, area.top + 8, x + 10, area.top + 11}, spec.colour);
    std::string reading;
    if (values) {
      reading += ' ';
      valueText(spec, series.value(channel, readout.line), reading);
    }
    // The overlay's value follows a slash, as in "3200/3150", and appears only next to a value of
    // the log itself.
    if (overlayValue) {
      reading += '/';
      valueText(spec, overlay->series->value(channel, readout.overlayLine), reading);
    }
    // The unit gives way to the values when the cell cannot hold both.
    const char* unit = logGraphChannelUnit(channel, picture.units);
    std::string text = std::string(spec.name) + (*unit != '\0' ? " " : "") + unit + reading;
    // The text starts 18 pixels into the cell (4 of margin, 14 for the colour bar and its gap), so
    // a cell of 100 leaves it 82.
    if (canvas.textExtent(text).width > cell - 18) text = spec.name + reading;
    canvas.setTextColour(spec.colour);
    canvas.textOut(x + 14, area.top + 3, text);
  }

  // The second row: where the cursor is and the overlay's name, how far apart they are.
  canvas.setTextColour(kFrameColour);
  canvas.textOut(area.left + 4, area.top + 3 + kLegendRow, readout.second);
}

}  // namespace log_graph_parts

namespace {

// The scale's side and place: channels 0, 2, 4 left of the plot outwards, 1, 3, 5 right.
void paintScale(Canvas& canvas, LogGraphChannel channel, size_t index, const LogGraphScale& scale,
                const Rect& plot) {
  // Index 0 gives the line just left of the frame and index 4 one 84 pixels further out; index 3
  // lies 42 pixels right of plot.right. logGraphPlotArea keeps room for this same split.
  const bool left = index % 2 == 0;
  const int slot = static_cast<int>(index / 2);
  const int x =
      left ? plot.left - 1 - slot * kLogGraphScaleWidth : plot.right + slot * kLogGraphScaleWidth;
  const int outward = left ? -1 : 1;
  const Rgb colour = logGraphChannelSpec(channel).colour;
  canvas.setPen({colour, 1, PenStyle::Solid});
  canvas.moveTo(x, plot.top);
  canvas.lineTo(x, plot.bottom);
  canvas.setFont(FontId::SmallFixed);
  canvas.setTextColour(colour);
  canvas.setTextAlign({left ? HorizontalAlign::Right : HorizontalAlign::Left, VerticalAlign::Top});
  // Half a digit's height, to centre each label on its tick although the text is aligned by its
  // top.
  const int half = canvas.textExtent("0").height / 2;
  // The first multiple of the step inside the scale: from 700 with a step of 500, ceil(1.4) = 2
  // gives 1000. The small subtraction keeps a limit that is itself a multiple from being rounded
  // up past its own tick.
  const double first = std::ceil(scale.low / scale.step - 1e-9) * scale.step;
  // Adding the step over and over gathers rounding error, so a little slack keeps the tick at the
  // upper limit.
  for (double v = first; v <= scale.high + scale.step * 1e-6; v += scale.step) {
    const int y = logGraphValueY(scale, v, plot);
    canvas.moveTo(x, y);
    canvas.lineTo(x + outward * (kScaleTick + 1), y);
    char text[24];
    // A sum that ends a hair below zero would otherwise be printed as "-0".
    std::snprintf(text, sizeof text, "%.*f", scale.decimals, std::fabs(v) < 1e-9 ? 0.0 : v);
    canvas.textOut(x + outward * (kScaleTick + 2), y - half, text);
  }
}

// Labels at whole multiples of a round step; one that would not fit whole is left out.
void paintAxis(Canvas& canvas, const LogGraphSeries& series, const LogGraphView& view,
               const Rect& plot, const Rect& area) {
  canvas.setFont(FontId::SmallFixed);
  canvas.setTextColour(kFrameColour);
  canvas.setTextAlign({HorizontalAlign::Centre, VerticalAlign::Top});
  const int width = plotColumns(plot);
  // The times at the first and last pixel columns, not those of the first and last lines, because
  // the grid is laid over the columns.
  const double from = series.secondsAt(view.lineAtPosition(0, width));
  const double to = series.secondsAt(view.lineAtPosition(width - 1, width));
  const double largest = std::max(std::fabs(from), std::fabs(to));
  // The labels' width depends on the step; the widest form a coarse step could take decides.
  double step = roundTimeStep(to - from, std::max(1, width / 40));
  for (int pass = 0; pass < 2; ++pass) {
    // Measured on the negative of the largest time, so there is room for a minus sign. In a plot
    // 800 wide, a label of 36 plus the gap of 24 allows 800 / 60 = 13 labels.
    const int labelWidth = canvas.textExtent(timeLabel(-largest, step, largest)).width + kLabelGap;
    step = roundTimeStep(to - from, std::max(1, width / labelWidth));
  }
  canvas.setPen({kGridColour, 1, PenStyle::Dotted});
  // Counts whole steps and multiplies, so errors do not add up along the axis. From 12 s with a
  // step of 5, k starts at 3 and the first label is 15 s.
  for (double k = std::ceil(from / step - 1e-9); k * step <= to + 1e-9; k += 1) {
    const double t = k * step;
    const int x =
        static_cast<int>(std::lround(logGraphLineX(view, series.linePositionAt(t), plot)));
    const std::string text = timeLabel(t, step, largest);
    const int half = canvas.textExtent(text).width / 2 + 1;
    // A grid line on the frame's edge would be drawn over it, so that position is left out
    // together with its label.
    if (x <= plot.left || x >= plot.right - 1) continue;
    // Tested against the whole area, not the plot, so a label may reach under the scales. The grid
    // line is drawn even when its label is dropped.
    if (x - half >= area.left && x + half <= area.right) canvas.textOut(x, plot.bottom + 2, text);
    canvas.moveTo(x, plot.top + 1);
    canvas.lineTo(x, plot.bottom - 1);
  }
}

// Calls draw(line, column) for the first of the lines in view in each pixel column that holds
// any, in the order of the columns. It jumps to near the next column's lines after each one, so a
// ten-hour log's 36,000 time records cost about as many looks as the plot has columns.
template <typename Draw>
void eachColumnsFirstLine(const std::vector<long>& lines, const LogGraphView& view, int width,
                          Draw draw) {
  const long end = view.first() + view.span();
  int lastX = -1;
  // The binary search needs the lines in ascending order; those before the view are passed over in
  // one go.
  auto it = std::lower_bound(lines.begin(), lines.end(), view.first());
  while (it != lines.end() && *it < end) {
    const int x = view.columnOf(*it, width);
    // The jump below may land on a line still in the column just drawn, and this keeps it from
    // being drawn twice.
    if (x != lastX) draw(*it, x);
    lastX = x;
    // A line before the next column's first: columnOf rounds, so one line short of the exact
    // border, and the lines between are looked at one by one.
    const long near =
        view.first() +
        static_cast<long>(std::floor((x + 1) * static_cast<double>(view.span()) / width)) - 1;
    it = near > *it ? std::lower_bound(it + 1, lines.end(), near) : it + 1;
  }
}

// Marks and time records as ticks hanging from the top of the plot, one a pixel column.
void paintTicks(Canvas& canvas, const LogGraphView& view, const std::vector<long>& lines,
                Rgb colour, const Rect& plot) {
  // The pen is set once for all ticks; time records and marks differ only in the list and colour
  // passed in.
  canvas.setPen({colour, 1, PenStyle::Solid});
  eachColumnsFirstLine(lines, view, plotColumns(plot), [&](long, int column) {
    const int x = plot.left + column;
    canvas.moveTo(x, plot.top + 1);
    canvas.lineTo(x, plot.top + 1 + kTickHeight);
  });
}

// Each band over the extent of its lines, [first, last + 1) on the time axis, at least a pixel
// wide, behind the grid and the curves.
void paintBands(Canvas& canvas, const LogGraphView& view, std::span<const LogGraphBand> bands,
                const Rect& plot) {
  const double width = plotColumns(plot);
  const long end = view.first() + view.span();
  // Must come before the division by the span below.
  if (view.span() <= 0 || width <= 0) return;
  const double perLine = width / static_cast<double>(view.span());
  for (const LogGraphBand& band : bands) {
    // Bands wholly outside the view are dropped first, so the clamping below cannot turn one into
    // a sliver at the edge.
    if (band.last < view.first() || band.first >= end) continue;
    const double from = static_cast<double>(std::max(band.first, view.first()) - view.first());
    const double to = static_cast<double>(std::min(band.last + 1, end) - view.first());
    const int left = plot.left + static_cast<int>(std::floor(from * perLine));
    const int right = std::max(left + 1, plot.left + static_cast<int>(std::ceil(to * perLine)));
    // Held inside the frame, which is already painted and would otherwise be covered.
    canvas.fillRect({std::max(left, plot.left + 1), plot.top + 1, std::min(right, plot.right - 1),
                     plot.bottom - 1},
                    kLogGraphBandColour);
  }
}

// The shift places an overlay's lines on this log's axis and is 0 for the log itself. The points
// come back with x counted from the plot's left edge and a value still to be scaled.
void paintCurve(Canvas& canvas, const LogGraphSeries& series, LogGraphChannel channel, long shift,
                const LogGraphView& view, const LogGraphScale& scale, Rgb colour,
                const Rect& plot) {
  const std::vector<LogGraphPoint> curve = logGraphCurvePoints(
      series.values(channel), series.blocks(channel), shift, view, plotColumns(plot));
  if (curve.empty()) return;
  std::vector<Point> points;
  // One place more than the curve needs, for the point paintPoints adds to a curve of a single
  // point.
  points.reserve(curve.size() + 1);
  for (const LogGraphPoint& p : curve) {
    points.push_back({plot.left + p.x, logGraphValueY(scale, p.value, plot)});
  }
  paintPoints(canvas, points, colour);
}

// Each dot takes its height from the RPM value of its own line, so rpmScale must be the one the
// RPM curve is drawn on.
void paintKnock(Canvas& canvas, const LogGraphSeries& series, const LogGraphView& view,
                const LogGraphScale& rpmScale, const Rect& plot) {
  canvas.setPen({kLogGraphKnockColour, 1, PenStyle::Solid});
  canvas.setBrush({kLogGraphKnockColour, false});
  // One dot a column is all the eye can tell apart.
  eachColumnsFirstLine(series.knockLines(), view, plotColumns(plot), [&](long line, int column) {
    const int x = plot.left + column;
    paintKnockDot(canvas, x,
                  logGraphValueY(rpmScale, series.value(LogGraphChannel::Rpm, line), plot));
  });
}

// A usable fixed range wins. Otherwise the extents of both logs in view are joined, the overlay's
// with its shift, so that one scale holds both curves and their heights can be compared.
LogGraphScale scaleOf(const LogGraphSeries& series, const LogGraphView& view,
                      const LogGraphPicture& picture, LogGraphChannel channel) {
  if (const std::optional<LogGraphScale> fixed = fixedScale(picture, channel)) return *fixed;
  ValueExtent extent = logGraphValueExtent(series.values(channel), series.blocks(channel), 0, view);
  if (const LogGraphOverlay* overlay = picture.overlay) {
    const LogGraphSeries& second = *overlay->series;
    extent = extent.joined(
        logGraphValueExtent(second.values(channel), second.blocks(channel), overlay->shift, view));
  }
  return dataScale(channel, extent);
}

}  // namespace

namespace log_graph_parts {

std::optional<LogGraphScale> fixedScale(const LogGraphPicture& picture, LogGraphChannel channel) {
  for (const LogGraphFixedRange& fixed : picture.fixedRanges) {
    // Written as "not greater" so that an empty or reversed range and a NaN limit are all passed
    // over; a later entry for the same channel can still apply.
    if (fixed.channel != channel || !(fixed.high > fixed.low)) continue;
    // Rounding is wanted here for the step and decimals only. The user's limits are put back
    // afterwards, so 700 to 6300 stays exactly that and its ticks fall on multiples inside it.
    LogGraphScale scale = roundValueScale(fixed.low, fixed.high);
    scale.low = fixed.low;
    scale.high = fixed.high;
    return scale;
  }
  return std::nullopt;
}

// A channel without values still gets a scale, which keeps the list of scales in step with the
// list of channels.
LogGraphScale dataScale(LogGraphChannel channel, const ValueExtent& extent) {
  if (extent.empty())
    return roundValueScale(logGraphChannelSpec(channel).low, logGraphChannelSpec(channel).high);
  return roundValueScale(extent.low, extent.high);
}

// The index picks the channel, its scale and its side of the plot, so scales must be in the
// channels' order and no longer than their list.
void paintScales(Canvas& canvas, const LogGraphPicture& picture,
                 const std::vector<LogGraphScale>& scales, const Rect& plot) {
  for (size_t i = 0; i < scales.size(); ++i)
    paintScale(canvas, picture.channels[i], i, scales[i], plot);
}

// Changes the caller's points, which should not be used again afterwards. A lone point (40, 90)
// gets a neighbour (41, 90), because a polyline needs two points to show anything.
void paintPoints(Canvas& canvas, std::vector<Point>& points, Rgb colour) {
  if (points.empty()) return;
  removeStraightRuns(points);
  if (points.size() == 1) points.push_back({points[0].x + 1, points[0].y});
  canvas.setPen({colour, 1, PenStyle::Solid});
  canvas.polyline(points);
}

// The box runs from x - 2 to x + 3, 5 wide around the pixel. Pen and brush must already be set by
// the caller.
void paintKnockDot(Canvas& canvas, int x, int y) {
  canvas.ellipse(
      {x - kKnockDot / 2, y - kKnockDot / 2, x + kKnockDot / 2 + 1, y + kKnockDot / 2 + 1});
}

}  // namespace log_graph_parts

// The left side takes the extra one of an odd count: 5 channels put 3 scales left and 2 right, so
// the plot starts 1 + 3 * 42 = 127 pixels in.
Rect logGraphPlotArea(const Rect& area, size_t channelCount) {
  const int count = static_cast<int>(std::min<size_t>(channelCount, kMaxLogGraphChannels));
  const int left = (count + 1) / 2;
  const int right = count / 2;
  return {area.left + 1 + left * kLogGraphScaleWidth, area.top + kLogGraphLegendHeight,
          area.right - 1 - right * kLogGraphScaleWidth, area.bottom - kLogGraphAxisHeight};
}

// Returns one scale per drawn channel in the channels' order, on either axis.
std::vector<LogGraphScale> logGraphScales(const LogGraphSeries& series, const LogGraphView& view,
                                          const LogGraphPicture& picture) {
  if (picture.pass != nullptr) return distanceScales(series, picture);
  std::vector<LogGraphScale> scales;
  for (size_t i = 0; i < drawnCount(picture); ++i) {
    scales.push_back(scaleOf(series, view, picture, picture.channels[i]));
  }
  return scales;
}

// Heights count upwards from the bottom, and values beyond the scale are held at its limits. For a
// plot from 34 to 245, 200 pixels are usable, so 2000 on a scale of 0 to 8000 lies at 245 - 1 - 5
// - 50 = 189. A scale without extent counts as 1 wide to avoid dividing by zero.
int logGraphValueY(const LogGraphScale& scale, double value, const Rect& plot) {
  const double span = scale.high > scale.low ? scale.high - scale.low : 1;
  const double share = std::clamp((value - scale.low) / span, 0.0, 1.0);
  const int usable = plot.bottom - plot.top - 1 - 2 * kValueInset;
  return plot.bottom - 1 - kValueInset - static_cast<int>(std::lround(share * usable));
}

double logGraphLineX(const LogGraphView& view, double line, const Rect& plot) {
  const int width = plotColumns(plot);
  if (view.span() == 0 || width <= 0) return plot.left;
  const double offset =
      line - static_cast<double>(view.first()) + (view.span() < width ? 0.5 : 0.0);
  return plot.left + offset * width / static_cast<double>(view.span());
}

void paintLogGraph(Canvas& canvas, const LogGraphSeries& series, const LogGraphView& view,
                   const LogGraphPicture& picture, const Rect& area) {
  canvas.fillRect(area, kLogGraphBackground);
  const Rect plot = logGraphPlotArea(area, picture.channels.size());
  canvas.setPen({kFrameColour, 1, PenStyle::Solid});
  canvas.setBrush({kLogGraphBackground, true});
  canvas.frameRect(plot);
  if (picture.pass != nullptr) {
    paintByDistance(canvas, series, view, picture, area, plot);
    return;
  }
  // Painted before the check for an empty log, so the channels' names and the notice still appear.
  paintLegend(canvas, series, picture, timeReadout(series, view, picture), area);
  if (series.lineCount() == 0 || plotColumns(plot) <= 0) return;

  paintBands(canvas, view, picture.bands, plot);
  const std::vector<LogGraphScale> scales = logGraphScales(series, view, picture);
  paintScales(canvas, picture, scales, plot);
  paintAxis(canvas, series, view, plot, area);
  paintTicks(canvas, view, series.timeLines(), kLogGraphTimeColour, plot);
  paintTicks(canvas, view, series.markLines(), kLogGraphMarkColour, plot);
  if (const LogGraphOverlay* overlay = picture.overlay) {
    // Runs backwards so that the first channel is painted last and lies on top. The decrement
    // inside the test lets the unsigned index stop after 0.
    for (size_t i = scales.size(); i-- > 0;) {
      const LogGraphChannel channel = picture.channels[i];
      paintCurve(canvas, *overlay->series, channel, overlay->shift, view, scales[i],
                 curveColour(channel, true), plot);
    }
  }
  // Knock dots need an RPM scale even when RPM is not among the drawn channels; if it is, the loop
  // puts in the scale its curve really uses.
  LogGraphScale rpmScale = scaleOf(series, view, picture, LogGraphChannel::Rpm);
  for (size_t i = scales.size(); i-- > 0;) {
    const LogGraphChannel channel = picture.channels[i];
    if (channel == LogGraphChannel::Rpm) rpmScale = scales[i];
    paintCurve(canvas, series, channel, 0, view, scales[i], curveColour(channel, false), plot);
  }
  paintKnock(canvas, series, view, rpmScale, plot);

  // The cursor may lie outside the view after scrolling or zooming; it then has no column and is
  // not drawn.
  if (view.cursor() >= view.first() && view.cursor() < view.first() + view.span()) {
    const int x = plot.left + view.columnOf(view.cursor(), plotColumns(plot));
    canvas.setPen({kFrameColour, 1, PenStyle::Dotted});
    canvas.moveTo(x, plot.top + 1);
    canvas.lineTo(x, plot.bottom - 1);
  }
}

}  // namespace arv
