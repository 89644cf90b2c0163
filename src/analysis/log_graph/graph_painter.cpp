// The log graph's drawing.
#include "analysis/log_graph/graph_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "analysis/log_graph/graph_decimate.h"

namespace arv {

namespace {

// Paints a log graph back to front: background and frame, legend, then axis, ticks, curves, knock
// dots and cursor line, so later items lie over earlier ones. paintLogGraph derives the plot
// rectangle from the area and hands it to the helpers. Horizontal positions come from the
// GraphView and heights from graphValueY, which is what puts the knock dots exactly on the RPM
// curve. Pens, fonts and brushes are state of the shared canvas, so a helper selects its own
// before drawing. The helpers after the legend rely on paintLogGraph having ruled out an empty
// series and a plot without width.
constexpr Rgb kFrameColour{20, 20, 20};
constexpr Rgb kGridColour{215, 215, 215};
constexpr int kTickHeight = 7;
constexpr int kKnockDot = 5;
constexpr int kAxisLabels = 6;

int plotColumns(const Rect& plot) { return plot.right - plot.left; }

void paintLegend(Canvas& canvas, const GraphSeries& series, const GraphView& view,
                 std::span<const GraphChannel> channels, const Rect& area) {
  canvas.setFont(FontId::SmallFixed);
  canvas.setBackgroundMode(BackgroundMode::Transparent);
  canvas.setTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
  // Slots are sized for the maximum number of channels, so an entry's position depends on its
  // index alone and not on how many are shown.
  const int cell = (area.right - area.left) / kMaxGraphChannels;
  const bool any = series.lineCount() > 0;
  for (size_t i = 0; i < channels.size(); ++i) {
    const GraphChannelSpec& spec = graphChannelSpec(channels[i]);
    const int x = area.left + static_cast<int>(i) * cell + 4;
    canvas.fillRect({x, area.top + 6, x + 10, area.top + 14}, spec.colour);
    char text[48];
    // With no lines there is no value under the cursor, and value() indexes without a bounds
    // check, so an empty log shows bare names.
    if (any) {
      std::snprintf(text, sizeof text, "%s %.*f", spec.name, spec.decimals,
                    series.value(channels[i], view.cursor()));
    } else {
      std::snprintf(text, sizeof text, "%s", spec.name);
    }
    canvas.setTextColour(spec.colour);
    canvas.textOut(x + 14, area.top + 3, text);
  }
}

// 3725 seconds gives "1:02:05"; the hours are not padded.
void runTimeText(int seconds, char (&text)[16]) {
  std::snprintf(text, sizeof text, "%d:%02d:%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void paintAxis(Canvas& canvas, const GraphSeries& series, const GraphView& view, const Rect& plot) {
  canvas.setFont(FontId::SmallFixed);
  canvas.setTextColour(kFrameColour);
  canvas.setTextAlign({HorizontalAlign::Centre, VerticalAlign::Top});
  canvas.setPen({kGridColour, 1, PenStyle::Dotted});
  const int width = plotColumns(plot);
  for (int k = 0; k <= kAxisLabels; ++k) {
    // The last label would fall on column `width`, one past the plot, so it is pulled back: a
    // width of 600 gives 0, 100 … 500 and 599. Grid lines are left out at both ends, where the
    // frame already is.
    const int x = plot.left + std::min(width - 1, k * width / kAxisLabels);
    if (k > 0 && k < kAxisLabels) {
      canvas.moveTo(x, plot.top + 1);
      canvas.lineTo(x, plot.bottom - 1);
    }
    char text[16];
    runTimeText(series.runSeconds(view.lineAt(x - plot.left, width)), text);
    const int half = canvas.textExtent(text).width / 2;
    const int centre = std::clamp(x, plot.left + half, plot.right - half);
    canvas.textOut(centre, plot.bottom + 2, text);
  }
}

// Marks and time records as ticks hanging from the top of the plot.
void paintTicks(Canvas& canvas, const GraphView& view, const std::vector<long>& lines, Rgb colour,
                const Rect& plot) {
  canvas.setPen({colour, 1, PenStyle::Solid});
  const int width = plotColumns(plot);
  // The binary search needs ascending line indices, which GraphSeries::fromLines guarantees by
  // appending in file order. The loop can then stop at the first line past the view.
  const auto from = std::lower_bound(lines.begin(), lines.end(), view.first());
  for (auto it = from; it != lines.end() && *it < view.first() + view.span(); ++it) {
    const int x = plot.left + view.columnOf(*it, width);
    canvas.moveTo(x, plot.top + 1);
    canvas.lineTo(x, plot.top + 1 + kTickHeight);
  }
}

void paintCurve(Canvas& canvas, const GraphSeries& series, const GraphView& view,
                GraphChannel channel, const Rect& plot) {
  const int width = plotColumns(plot);
  const std::vector<float>& values = series.values(channel);
  const Rgb colour = graphChannelSpec(channel).colour;
  auto y = [&](double v) { return graphValueY(series, channel, v, plot); };
  if (view.span() > width) {
    // One stroke a column from its lowest to its highest value, reaching back to where the
    // previous column ended so that the curve stays joined: as many fills as the plot is wide.
    const std::vector<ColumnExtent> columns =
        decimateToColumns(values, view.first(), view.span(), width);
    // Starting from the first column's own first value keeps its stroke from reaching to an
    // unrelated height.
    int previous = columns.empty() ? 0 : y(columns[0].first);
    for (size_t c = 0; c < columns.size(); ++c) {
      const int x = plot.left + static_cast<int>(c);
      // y grows downwards, so the highest value gives the smallest y. If a column spans y 40 to 50
      // and the previous one ended at 70, the stroke runs from 40 to 70.
      const int top = std::min(y(columns[c].high), previous);
      const int bottom = std::max(y(columns[c].low), previous);
      // The extra pixel to the right and below keeps a flat column, where top equals bottom,
      // visible as one pixel.
      canvas.fillRect({x, top, x + 1, bottom + 1}, colour);
      previous = y(columns[c].last);
    }
    return;
  }
  std::vector<Point> points;
  points.reserve(static_cast<size_t>(view.span()));
  for (long line = view.first(); line < view.first() + view.span(); ++line) {
    points.push_back({plot.left + view.columnOf(line, width), y(values[line])});
  }
  canvas.setPen({colour, 1, PenStyle::Solid});
  // A single point makes no segment, so a one-line view gets a second point one pixel to the
  // right.
  if (points.size() == 1) points.push_back({points[0].x + 1, points[0].y});
  canvas.polyline(points);
}

void paintKnock(Canvas& canvas, const GraphSeries& series, const GraphView& view,
                const Rect& plot) {
  canvas.setPen({kGraphKnockColour, 1, PenStyle::Solid});
  canvas.setBrush({kGraphKnockColour, false});
  const int width = plotColumns(plot);
  const std::vector<long>& lines = series.knockLines();
  // Lines ascend and columns with them, so events sharing a column are adjacent and remembering
  // the last one is enough.
  int lastX = -1;
  const auto from = std::lower_bound(lines.begin(), lines.end(), view.first());
  for (auto it = from; it != lines.end() && *it < view.first() + view.span(); ++it) {
    const int x = plot.left + view.columnOf(*it, width);
    if (x == lastX) continue;  // one dot a column is all the eye can tell apart
    lastX = x;
    const int yy =
        graphValueY(series, GraphChannel::Rpm, series.value(GraphChannel::Rpm, *it), plot);
    canvas.ellipse(
        {x - kKnockDot / 2, yy - kKnockDot / 2, x + kKnockDot / 2 + 1, yy + kKnockDot / 2 + 1});
  }
}

}  // namespace

// The inset leaves a one-pixel margin at each side and room for the legend and axis labels. An
// area two pixels wide or less yields no plot width, which paintLogGraph tests for.
Rect graphPlotArea(const Rect& area) {
  return {area.left + 1, area.top + kGraphLegendHeight, area.right - 1,
          area.bottom - kGraphAxisHeight};
}

// Maps the channel's low to bottom − 2 and its high to top + 1, inside the frame; values beyond
// the range stick to those edges. For a plot from 20 to 182, usable is 159, so the results run
// from 180 up to 21. A range without extent is treated as 1 wide to avoid dividing by zero.
int graphValueY(const GraphSeries& series, GraphChannel channel, double value, const Rect& plot) {
  const ChannelRange r = series.range(channel);
  const double span = r.high > r.low ? r.high - r.low : 1;
  const double share = std::clamp((value - r.low) / span, 0.0, 1.0);
  const int usable = plot.bottom - plot.top - 3;
  return plot.bottom - 2 - static_cast<int>(std::lround(share * usable));
}

void paintLogGraph(Canvas& canvas, const GraphSeries& series, const GraphView& view,
                   std::span<const GraphChannel> channels, const Rect& area) {
  canvas.fillRect(area, kGraphBackground);
  const Rect plot = graphPlotArea(area);
  canvas.setPen({kFrameColour, 1, PenStyle::Solid});
  canvas.setBrush({kGraphBackground, true});
  canvas.frameRect(plot);
  paintLegend(canvas, series, view,
              channels.first(std::min<size_t>(channels.size(), kMaxGraphChannels)), area);
  if (series.lineCount() == 0 || plotColumns(plot) <= 0) return;

  paintAxis(canvas, series, view, plot);
  paintTicks(canvas, view, series.timeLines(), kGraphTimeColour, plot);
  paintTicks(canvas, view, series.markLines(), kGraphMarkColour, plot);
  // Counting down draws the first channel last, on top of the others. The index test drops the
  // same surplus channels that the legend leaves out.
  for (size_t i = channels.size(); i-- > 0;) {
    if (i < kMaxGraphChannels) paintCurve(canvas, series, view, channels[i], plot);
  }
  paintKnock(canvas, series, view, plot);

  // Panning moves the view without the cursor, so the cursor can lie outside it, where columnOf
  // would return a column beyond the plot.
  if (view.cursor() >= view.first() && view.cursor() < view.first() + view.span()) {
    const int x = plot.left + view.columnOf(view.cursor(), plotColumns(plot));
    canvas.setPen({kFrameColour, 1, PenStyle::Dotted});
    canvas.moveTo(x, plot.top + 1);
    canvas.lineTo(x, plot.bottom - 1);
  }
}

}  // namespace arv
