// Bands in the log graph: each stretch shaded over the extent of its lines on the time axis,
// behind the curves, cut to the view, and never thinner than a pixel.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "analysis/analysis_line_format.h"
#include "analysis/log_graph/log_graph_painter.h"
#include "analysis/log_graph/log_graph_series.h"
#include "analysis/log_graph/log_graph_view.h"
#include "support/analysis_log_fixture.h"
#include "support/recording_canvas.h"

namespace arv {
namespace {

// Builds a series of lines that differ only in what idlePayload gives for i / 17, a number that
// goes up by one every 17 lines. The lines pass through the printed analysis format first, so the
// painter gets the kind of series a log file would give.
LogGraphSeries flatSeries(int lines) {
  std::string bytes;
  for (int i = 0; i < lines; ++i) {
    const DataFrame p = analysis_test::idlePayload(i / 17);
    const AnalysisLine line =
        formatAnalysisLine(p.data(), decodeEngineValues(p.data(), {}), LineFlag::Plain, 14.7);
    bytes.append(line.data(), line.size());
  }
  MemoryLineStore store(bytes);
  return LogGraphSeries::fromLines(store);
}

// Picks the bands out of everything the painter filled by exact colour and keeps the order of
// painting, so fills[0] is the leftmost band as long as the bands are painted in the order given.
std::vector<Rect> bandFills(const test::RecordingCanvas& canvas) {
  std::vector<Rect> rects;
  for (const test::FillRecord& f : canvas.fills()) {
    if (f.colour == kLogGraphBandColour) rects.push_back(f.rect);
  }
  return rects;
}

constexpr Rect kArea{0, 0, 802, 300};
const LogGraphChannel kChannels[] = {LogGraphChannel::Rpm, LogGraphChannel::Map};

TEST(LogGraphBands, eachStretchCoversItsLinesExtentBehindTheCurves) {
  const LogGraphSeries series = flatSeries(400);
  LogGraphView view(series.lineCount());
  // Both ends of a band belong to it: {0, 99} is 100 lines, so its right edge is the ceiling of
  // 100 * perLine, and {200, 200} is one line, not an empty stretch. The last band ends on the
  // log's final line, where its edge meets the frame.
  const std::vector<LogGraphBand> bands = {{0, 99}, {200, 200}, {390, 399}};
  LogGraphPicture picture;
  picture.channels = kChannels;
  picture.bands = bands;
  test::RecordingCanvas canvas(802, 300);
  paintLogGraph(canvas, series, view, picture, kArea);

  const Rect plot = logGraphPlotArea(kArea, 2);
  const double perLine = (plot.right - plot.left) / 400.0;
  const std::vector<Rect> fills = bandFills(canvas);
  ASSERT_EQ(fills.size(), 3u);
  EXPECT_EQ(fills[0].left, plot.left + 1);  // from the plot's inside edge
  EXPECT_EQ(fills[0].right, plot.left + static_cast<int>(std::ceil(100 * perLine)));
  EXPECT_EQ(fills[1].left, plot.left + static_cast<int>(200 * perLine));
  EXPECT_GE(fills[1].right - fills[1].left, 1);  // one line still shows
  EXPECT_EQ(fills[2].right, plot.right - 1);
  for (const Rect& r : fills) {
    EXPECT_EQ(r.top, plot.top + 1);
    EXPECT_EQ(r.bottom, plot.bottom - 1);
  }
  // The curves are drawn over the bands: the RPM curve's pixel inside the first band.
  const int x = plot.left + view.columnOf(50, plot.right - plot.left);
  // One pixel of the RPM colour anywhere in the column is enough, because a band painted after the
  // curve would have covered it.
  bool curveOnTop = false;
  for (int y = plot.top + 2; y < plot.bottom - 1; ++y) {
    curveOnTop |= canvas.pixel(x, y) == logGraphChannelSpec(LogGraphChannel::Rpm).colour;
  }
  EXPECT_TRUE(curveOnTop);
}

TEST(LogGraphBands, aZoomedViewShowsOnlyTheBandsInItCutToIt) {
  const LogGraphSeries series = flatSeries(400);
  LogGraphView view(series.lineCount());
  view.show(150, 100);  // lines 150 … 249
  const std::vector<LogGraphBand> bands = {{0, 99}, {140, 160}, {240, 300}, {390, 399}};
  LogGraphPicture picture;
  picture.channels = kChannels;
  picture.bands = bands;
  test::RecordingCanvas canvas(802, 300);
  paintLogGraph(canvas, series, view, picture, kArea);

  const Rect plot = logGraphPlotArea(kArea, 2);
  const double perLine = (plot.right - plot.left) / 100.0;
  const std::vector<Rect> fills = bandFills(canvas);
  ASSERT_EQ(fills.size(), 2u);
  EXPECT_EQ(fills[0].left, plot.left + 1);
  EXPECT_EQ(fills[0].right, plot.left + static_cast<int>(std::ceil(11 * perLine)));
  EXPECT_EQ(fills[1].left, plot.left + static_cast<int>(90 * perLine));
  EXPECT_EQ(fills[1].right, plot.right - 1);
}

}  // namespace
}  // namespace arv
