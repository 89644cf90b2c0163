// The log graph's model and drawing: channels read back from analysis lines, the series with its
// marks and knock events, min/max decimation, zooming around the cursor, and the painted picture.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis_line_format.h"
#include "analysis/log_graph/graph_decimate.h"
#include "analysis/log_graph/graph_painter.h"
#include "analysis/log_graph/graph_series.h"
#include "analysis/log_graph/graph_state_file.h"
#include "analysis/log_graph/graph_view.h"
#include "support/analysis_log_fixture.h"
#include "support/recording_canvas.h"
#include "support/test_files.h"

namespace arv {
namespace {

using analysis_test::idlePayload;
using analysis_test::setWord;

// Lines as the analysis file holds them, with RPM taken from rpms (the idle payload's other
// fields).
std::string linesWithRpm(const std::vector<int>& rpms, const std::vector<LineFlag>& flags = {}) {
  std::string bytes;
  for (size_t i = 0; i < rpms.size(); ++i) {
    DataFrame p = idlePayload(static_cast<int>(i / 17));
    EngineValues v = decodeEngineValues(p.data(), {});
    v.rpm = rpms[i];
    const LineFlag flag = i < flags.size() ? flags[i] : LineFlag::Plain;
    const AnalysisLine line = formatAnalysisLine(p.data(), v, flag, 14.7);
    bytes.append(line.data(), line.size());
  }
  return bytes;
}

TEST(LogGraphChannels, everyChannelReadsBackWhatTheLinePrints) {
  DataFrame p = idlePayload(3725);
  EngineValues v = decodeEngineValues(p.data(), {});
  v.rpm = 3916;
  v.map = 87.4;
  v.tps = 99.6;
  v.sa = -7;
  v.aPw = 12.35;
  v.aePw = 1.27;
  const AnalysisLine line = formatAnalysisLine(p.data(), v, LineFlag::Plain, 12.34);
  const struct {
    GraphChannel channel;
    double expected;
  } cases[] = {{GraphChannel::Rpm, 3916},          {GraphChannel::Map, 87},
               {GraphChannel::Tps, 100},           {GraphChannel::SparkAdvance, -7},
               {GraphChannel::ActualPw, 12.3},     {GraphChannel::Wideband, 12.3},
               {GraphChannel::AccelPw, 1.27},      {GraphChannel::Integrator, double(p[164])},
               {GraphChannel::Iac, double(p[253])}};
  for (const auto& c : cases) {
    EXPECT_NEAR(graphChannelValue(line.data(), c.channel), c.expected, 1e-9)
        << graphChannelSpec(c.channel).name;
  }
  EXPECT_EQ(graphChannelNamed("wb"), GraphChannel::Wideband);
  EXPECT_EQ(graphChannelNamed("RPMX"), std::nullopt);
}

TEST(LogGraphSeries, marksTimeRecordsRunTimeAndKnockRises) {
  MemoryLineStore store(linesWithRpm(
      std::vector<int>(40, 800),
      {LineFlag::Plain, LineFlag::Mark, LineFlag::Plain, LineFlag::Time, LineFlag::Mark}));
  // A rise is an event; a fall (the counter reset) and a jump of more than half the range are
  // not; 65535 -> 2 is the 16-bit counter wrapping and counts.
  std::vector<uint16_t> knock(40, 7);
  for (size_t i = 10; i < 20; ++i) knock[i] = 9;
  for (size_t i = 20; i < 29; ++i) knock[i] = 4;
  knock[29] = 0xFFFF;
  for (size_t i = 30; i < 40; ++i) knock[i] = 2;
  const GraphSeries s = GraphSeries::fromLines(store, knock);
  ASSERT_EQ(s.lineCount(), 40);
  EXPECT_EQ(s.markLines(), (std::vector<long>{1, 4}));
  EXPECT_EQ(s.timeLines(), (std::vector<long>{3}));
  EXPECT_EQ(s.runSeconds(17), 1);
  EXPECT_EQ(s.firstLineAtOrAfter(2), 34);
  EXPECT_EQ(s.knockLines(), (std::vector<long>{10, 30}));
}

TEST(LogGraphDecimation, aOneFrameSpikeSurvivesTheWholeLogView) {
  std::vector<float> values(61200, 800.0f);
  values[33333] = 6500.0f;
  const std::vector<ColumnExtent> columns = decimateToColumns(values, 0, 61200, 798);
  ASSERT_EQ(columns.size(), 798u);
  int spikes = 0;
  for (const ColumnExtent& c : columns) spikes += c.high == 6500.0f ? 1 : 0;
  EXPECT_EQ(spikes, 1);
  // The columns tile the lines: the spike's column is the one columnOf names.
  GraphView view(61200);
  const int column = view.columnOf(33333, 798);
  EXPECT_EQ(columns[static_cast<size_t>(column)].high, 6500.0f);
}

TEST(LogGraphView, zoomKeepsTheCursorColumnAndStopsAtTheLimits) {
  GraphView view(61200);
  view.setCursor(30000);
  const int before = view.columnOf(30000, 800);
  view.zoom(0.5);
  EXPECT_EQ(view.span(), 30600);
  EXPECT_NEAR(view.columnOf(30000, 800), before, 1);
  for (int i = 0; i < 40; ++i) view.zoom(0.5);
  EXPECT_EQ(view.span(), kMinGraphSpan);
  EXPECT_LE(view.first(), 30000);
  EXPECT_GT(view.first() + view.span(), 30000);
  for (int i = 0; i < 40; ++i) view.zoom(2);
  EXPECT_EQ(view.first(), 0);
  EXPECT_EQ(view.span(), 61200);
  // Panning stops at the ends; a cursor outside the view scrolls it.
  view.zoom(0.01);
  view.pan(-1000000);
  EXPECT_EQ(view.first(), 0);
  view.setCursor(61199);
  EXPECT_EQ(view.first() + view.span(), 61200);
  EXPECT_EQ(view.lineAt(799, 800), 61199);
}

TEST(LogGraphPainter, marksSitAtTheirLinesColumnsAndKnockDotsOnTheRpmCurve) {
  std::vector<int> rpm(400, 1000);
  rpm[200] = 5000;
  std::vector<LineFlag> flags(400, LineFlag::Plain);
  flags[100] = LineFlag::Mark;
  MemoryLineStore store(linesWithRpm(rpm, flags));
  std::vector<uint16_t> knock(400, 0);
  for (size_t i = 200; i < 400; ++i) knock[i] = 1;
  const GraphSeries series = GraphSeries::fromLines(store, knock);
  const GraphView view(series.lineCount());
  const Rect area{0, 0, 802, 300};
  test::RecordingCanvas canvas(802, 300);
  const GraphChannel channels[] = {GraphChannel::Rpm, GraphChannel::Map};
  paintLogGraph(canvas, series, view, channels, area);

  const Rect plot = graphPlotArea(area);
  const int markX = plot.left + view.columnOf(100, plot.right - plot.left);
  bool markTick = false;
  for (const test::LineRecord& l : canvas.lines()) {
    markTick |= l.pen.colour == kGraphMarkColour && l.from.x == markX && l.to.x == markX;
  }
  EXPECT_TRUE(markTick);
  ASSERT_EQ(canvas.shapes().size(), 2u);  // the plot frame and one knock dot
  const Rect dot = canvas.shapes()[1].rect;
  const int dotY = (dot.top + dot.bottom) / 2;
  EXPECT_EQ(dotY, graphValueY(series, GraphChannel::Rpm, 5000, plot));
  bool legend = false;  // the legend shows the cursor line's values
  for (const test::TextRecord& t : canvas.texts()) legend |= t.text == "RPM 1000";
  EXPECT_TRUE(legend);
}

TEST(LogGraphStateFile, roundTripsAndFallsBackLineByLine) {
  test::ScratchFolder folder;
  const std::string path = folder.path(kGraphStateFileName);
  EXPECT_EQ(loadGraphState(path), GraphState{});  // no file yet

  GraphState state;
  state.channels = {GraphChannel::Wideband, GraphChannel::Rpm};
  state.span = 850;
  state.first = 12000;
  state.xPos = 40;
  state.yPos = 610;
  ASSERT_TRUE(saveGraphState(path, state));
  EXPECT_EQ(test::readTextFile(path),
            "[CHANNELS] WB,RPM\r\n[SPAN] 850\r\n[FIRST] 12000\r\n[XPOS] 40\r\n[YPOS] 610\r\n");
  EXPECT_EQ(loadGraphState(path), state);

  // A damaged line keeps its default; the others are still read.
  test::writeTextFile(path, "[CHANNELS] RPM,NOPE\r\n[SPAN] -5\r\n[FIRST] 77\r\n[XPOS] 1e9\r\n");
  GraphState expected;
  expected.first = 77;
  EXPECT_EQ(loadGraphState(path), expected);
  // A file far larger than the state is not read at all.
  test::writeTextFile(path, "[FIRST] 5\r\n" + std::string(10000, ' '));
  EXPECT_EQ(loadGraphState(path), GraphState{});
  // A folder that cannot take the temporary file fails and leaves nothing behind.
  EXPECT_FALSE(saveGraphState(folder.path("missing/") + kGraphStateFileName, state));
}

}  // namespace
}  // namespace arv
