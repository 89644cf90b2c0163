// The log graph's model and drawing: channels read back from analysis lines, the series with its
// marks and knock events, min/max decimation, zooming around the cursor, and the painted picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_line_format.h"
#include "analysis/log_graph/log_graph_curve.h"
#include "analysis/log_graph/log_graph_overlay.h"
#include "analysis/log_graph/log_graph_painter.h"
#include "analysis/log_graph/log_graph_scale.h"
#include "analysis/log_graph/log_graph_series.h"
#include "analysis/log_graph/log_graph_series_sink.h"
#include "analysis/log_graph/log_graph_state_file.h"
#include "analysis/log_graph/log_graph_view.h"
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
    LogGraphChannel channel;
    double expected;
  } cases[] = {{LogGraphChannel::Rpm, 3916},          {LogGraphChannel::Map, 87},
               {LogGraphChannel::Tps, 100},           {LogGraphChannel::SparkAdvance, -7},
               {LogGraphChannel::ActualPw, 12.3},     {LogGraphChannel::Wideband, 12.3},
               {LogGraphChannel::AccelPw, 1.27},      {LogGraphChannel::Integrator, double(p[164])},
               {LogGraphChannel::Iac, double(p[253])}};
  for (const auto& c : cases) {
    EXPECT_NEAR(logGraphChannelValue(line.data(), c.channel), c.expected, 1e-9)
        << logGraphChannelSpec(c.channel).name;
  }
  EXPECT_EQ(logGraphChannelNamed("wb"), LogGraphChannel::Wideband);
  EXPECT_EQ(logGraphChannelNamed("RPMX"), std::nullopt);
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
  const LogGraphSeries s = LogGraphSeries::fromLines(store, knock);
  ASSERT_EQ(s.lineCount(), 40);
  EXPECT_EQ(s.markLines(), (std::vector<long>{1, 4}));
  EXPECT_EQ(s.timeLines(), (std::vector<long>{3}));
  EXPECT_EQ(s.runSeconds(17), 1);
  EXPECT_EQ(s.firstLineAtOrAfter(2), 34);
  EXPECT_EQ(s.knockLines(), (std::vector<long>{10, 30}));
}

TEST(LogGraphDecimation, aOneFrameSpikeSurvivesTheWholeLogViewAndTheOverlaysToo) {
  std::vector<float> values(61200, 800.0f);
  values[33333] = 6500.0f;
  const ValueBlocks blocks(values);
  LogGraphView view(61200);
  for (const long shift : {0L, 1000L, -20000L}) {
    const std::vector<LogGraphPoint> points = logGraphCurvePoints(values, blocks, shift, view, 798);
    // Two points at most a column, and the spike in the column columnOf names for its line.
    EXPECT_LE(points.size(), 2u * 798u);
    int spikes = 0;
    for (const LogGraphPoint& p : points) {
      if (p.value != 6500.0f) continue;
      ++spikes;
      EXPECT_EQ(p.x, view.columnOf(33333 + shift, 798)) << shift;
    }
    EXPECT_EQ(spikes, 1) << shift;
  }
  // Zoomed in, a point a line; lines the overlay lacks are left out.
  view.show(100, 200);
  EXPECT_EQ(logGraphCurvePoints(values, blocks, 0, view, 798).size(), 200u);
  EXPECT_EQ(logGraphCurvePoints(values, blocks, 150, view, 798).size(), 150u);
  std::vector<Point> level{{0, 5}, {1, 5}, {2, 5}, {2, 9}, {2, 7}, {2, 1}, {3, 1}};
  removeStraightRuns(level);
  EXPECT_EQ(level, (std::vector<Point>{{0, 5}, {2, 5}, {2, 9}, {2, 1}, {3, 1}}));
}

TEST(LogGraphView, zoomKeepsTheCursorColumnAndStopsAtTheLimits) {
  LogGraphView view(61200);
  view.setCursor(30000);
  const int before = view.columnOf(30000, 800);
  view.zoom(0.5);
  EXPECT_EQ(view.span(), 30600);
  EXPECT_NEAR(view.columnOf(30000, 800), before, 1);
  for (int i = 0; i < 40; ++i) view.zoom(0.5);
  EXPECT_EQ(view.span(), kMinLogGraphSpan);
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

// Time records on most lines (as a ten-hour log has them every second, and closer at a wide
// zoom), marks here and there: at every zoom each column that holds one gets one tick, and no
// other column does.
TEST(LogGraphPainter, everyColumnHoldingARecordGetsOneTickAtEveryZoom) {
  const int count = 20000;
  std::vector<LineFlag> flags(count, LineFlag::Plain);
  for (int i = 0; i < count; ++i) {
    if (i % 3 != 0 && (i < 9000 || i > 9400)) flags[i] = LineFlag::Time;
    if (i % 997 == 5) flags[i] = LineFlag::Mark;
  }
  MemoryLineStore store(linesWithRpm(std::vector<int>(count, 1000), flags));
  const LogGraphSeries series = LogGraphSeries::fromLines(store);
  const Rect area{0, 0, 802, 300};
  const LogGraphChannel channels[] = {LogGraphChannel::Rpm};
  LogGraphPicture picture;
  picture.channels = channels;
  const Rect plot = logGraphPlotArea(area, 1);
  const int width = plot.right - plot.left;
  for (const long span : {50L, 600L, 799L, 1234L, 7777L, 19999L, 20000L}) {
    LogGraphView view(series.lineCount());
    view.show(count - span > 4321 ? 4321 : count - span, span);
    test::RecordingCanvas canvas(802, 300);
    paintLogGraph(canvas, series, view, picture, area);
    for (const auto& [colour, lines] : {std::pair{kLogGraphTimeColour, series.timeLines()},
                                        std::pair{kLogGraphMarkColour, series.markLines()}}) {
      std::vector<int> expected;  // the columns of the records in view, each once
      for (const long line : lines) {
        if (line < view.first() || line >= view.first() + span) continue;
        const int x = plot.left + view.columnOf(line, width);
        if (expected.empty() || expected.back() != x) expected.push_back(x);
      }
      std::vector<int> ticks;
      for (const test::LineRecord& l : canvas.lines()) {
        if (l.pen.colour == colour && l.from.x == l.to.x && l.from.y == plot.top + 1) {
          ticks.push_back(l.from.x);
        }
      }
      EXPECT_EQ(ticks, expected) << span;
    }
  }
}

TEST(LogGraphPainter, marksSitAtTheirLinesColumnsAndKnockDotsOnTheRpmCurve) {
  std::vector<int> rpm(400, 1000);
  rpm[200] = 5000;
  std::vector<LineFlag> flags(400, LineFlag::Plain);
  flags[100] = LineFlag::Mark;
  MemoryLineStore store(linesWithRpm(rpm, flags));
  std::vector<uint16_t> knock(400, 0);
  for (size_t i = 200; i < 400; ++i) knock[i] = 1;
  const LogGraphSeries series = LogGraphSeries::fromLines(store, knock);
  const LogGraphView view(series.lineCount());
  const Rect area{0, 0, 802, 300};
  test::RecordingCanvas canvas(802, 300);
  const LogGraphChannel channels[] = {LogGraphChannel::Rpm, LogGraphChannel::Map};
  LogGraphPicture picture;
  picture.channels = channels;
  paintLogGraph(canvas, series, view, picture, area);

  const Rect plot = logGraphPlotArea(area, 2);
  const int markX = plot.left + view.columnOf(100, plot.right - plot.left);
  bool markTick = false;
  for (const test::LineRecord& l : canvas.lines()) {
    markTick |= l.pen.colour == kLogGraphMarkColour && l.from.x == markX && l.to.x == markX;
  }
  EXPECT_TRUE(markTick);
  ASSERT_EQ(canvas.shapes().size(), 2u);  // the plot frame and one knock dot
  const Rect dot = canvas.shapes()[1].rect;
  const int dotY = (dot.top + dot.bottom) / 2;
  EXPECT_EQ(dotY, logGraphValueY(logGraphScales(series, view, picture)[0], 5000, plot));
  bool legend = false;  // the legend shows the cursor line's values
  for (const test::TextRecord& t : canvas.texts()) legend |= t.text == "RPM rpm 1000";
  EXPECT_TRUE(legend);
}

// Lines of a pass: standing for `standing` lines with the throttle shut, then full throttle with
// the speed and RPM rising; each line its own run-time second share of 17 a second.
std::string passLines(int count, int standing) {
  std::string bytes;
  for (int i = 0; i < count; ++i) {
    DataFrame p = idlePayload(i / 17);
    EngineValues v = decodeEngineValues(p.data(), {});
    const int moving = std::max(0, i - standing);
    v.vehicleSpeed = std::min(120, moving / 2);
    v.rpm = i < standing ? 800 : std::min(6800, 2000 + moving * 40);
    v.tps = i < standing ? 0 : 100;
    const AnalysisLine line = formatAnalysisLine(p.data(), v, LineFlag::Plain, 14.7);
    bytes.append(line.data(), line.size());
  }
  return bytes;
}

LogGraphSeries seriesOf(const std::string& bytes) {
  MemoryLineStore store(bytes);
  return LogGraphSeries::fromLines(store);
}

// The texts drawn with their top at y, left to right.
std::vector<test::TextRecord> textsInRow(const test::RecordingCanvas& canvas, int y) {
  std::vector<test::TextRecord> row;
  for (const test::TextRecord& t : canvas.texts()) {
    if (t.at.y == y) row.push_back(t);
  }
  std::sort(row.begin(), row.end(), [](const auto& a, const auto& b) { return a.at.x < b.at.x; });
  return row;
}

TEST(LogGraphSeries, theSinkReadsLinesWrittenInAnyPiecesAsTheFileWouldGiveThem) {
  std::vector<LineFlag> flags(300, LineFlag::Plain);
  flags[40] = LineFlag::Mark;
  flags[41] = LineFlag::Time;
  const std::string bytes = linesWithRpm(std::vector<int>(300, 2100), flags);
  LogGraphSeriesSink sink;
  ASSERT_NE(sink.stream(), nullptr);
  // Pieces that cut lines anywhere, a byte, a line and a half, the rest.
  size_t at = 0;
  for (const size_t piece : {size_t{1}, size_t{163}, size_t{50}, bytes.size()}) {
    const size_t n = std::min(piece, bytes.size() - at);
    ASSERT_EQ(std::fwrite(bytes.data() + at, 1, n, sink.stream()), n);
    ASSERT_EQ(std::fflush(sink.stream()), 0);
    at += n;
  }
  std::vector<uint16_t> knock(300, 0);
  knock[200] = 1;
  const LogGraphSeries streamed = sink.finish(knock);
  MemoryLineStore store(bytes);
  const LogGraphSeries read = LogGraphSeries::fromLines(store, knock);
  ASSERT_EQ(streamed.lineCount(), 300);
  for (const LogGraphChannelSpec& spec : kLogGraphChannels) {
    EXPECT_EQ(streamed.values(spec.channel), read.values(spec.channel)) << spec.name;
  }
  EXPECT_EQ(streamed.markLines(), std::vector<long>{40});
  EXPECT_EQ(streamed.timeLines(), std::vector<long>{41});
  EXPECT_EQ(streamed.knockLines(), std::vector<long>{200});
  EXPECT_EQ(streamed.seconds(299), read.seconds(299));
}

TEST(LogGraphScale, roundLimitsInTwoToFourSteps) {
  const struct {
    double low, high;
    LogGraphScale expected;
  } cases[] = {
      {0, 100, {0, 100, 25, 0}},     {780, 6843, {0, 8000, 2000, 0}}, {11.2, 14.9, {11, 15, 1, 0}},
      {-7, 38, {-20, 40, 20, 0}},    {0, 0, {-1, 1, 0.5, 1}},         {101, 101, {90, 120, 10, 0}},
      {0.12, 0.93, {0, 1, 0.25, 2}}, {20, 103, {0, 150, 50, 0}},
  };
  for (const auto& c : cases) {
    const LogGraphScale s = roundValueScale(c.low, c.high);
    EXPECT_EQ(s, c.expected) << c.low << " " << c.high << " -> " << s.low << " " << s.high << " "
                             << s.step;
    const long steps = std::lround((s.high - s.low) / s.step);
    EXPECT_GE(steps, 2);
    EXPECT_LE(steps, 4);
  }
}

TEST(LogGraphPainter, eachChannelHasAScaleInItsColourWithRoundLimitsAndItsUnit) {
  const LogGraphSeries series = seriesOf(passLines(600, 100));
  const LogGraphView view(series.lineCount());
  const LogGraphChannel channels[] = {LogGraphChannel::Rpm, LogGraphChannel::Tps,
                                      LogGraphChannel::Map};
  LogGraphPicture picture;
  picture.channels = channels;
  const Rect area{0, 0, 800, 360};
  test::RecordingCanvas canvas(800, 360);
  paintLogGraph(canvas, series, view, picture, area);
  const Rect plot = logGraphPlotArea(area, 3);

  const std::vector<LogGraphScale> scales = logGraphScales(series, view, picture);
  ASSERT_EQ(scales.size(), 3u);
  EXPECT_EQ(scales[0], (LogGraphScale{0, 8000, 2000, 0}));  // RPM 800 … 6800
  EXPECT_EQ(scales[1], (LogGraphScale{0, 100, 25, 0}));     // TPS 0 … 100
  // RPM's labels left of the plot, TPS's right of it, each in the channel's colour.
  auto labels = [&](LogGraphChannel channel, bool left) {
    std::vector<std::string> out;
    for (const test::TextRecord& t : canvas.texts()) {
      const bool side = left ? t.box.right <= plot.left : t.box.left >= plot.right;
      if (side && t.colour == logGraphChannelSpec(channel).colour) out.push_back(t.text);
    }
    return out;
  };
  EXPECT_EQ(labels(LogGraphChannel::Rpm, true),
            (std::vector<std::string>{"0", "2000", "4000", "6000", "8000"}));
  EXPECT_EQ(labels(LogGraphChannel::Tps, false),
            (std::vector<std::string>{"0", "25", "50", "75", "100"}));
  // Full throttle lies on the top tick, inside the frame where it can be seen.
  const int top = logGraphValueY(scales[1], 100, plot);
  EXPECT_GT(top, plot.top + 2);
  EXPECT_LT(logGraphValueY(scales[1], 0, plot), plot.bottom - 3);
  bool tpsAtTop = false;
  for (const test::LineRecord& l : canvas.lines()) {
    tpsAtTop |= l.pen.colour == logGraphChannelSpec(LogGraphChannel::Tps).colour &&
                l.from.y == top && l.from.x > plot.left + plot.right / 2;
  }
  EXPECT_TRUE(tpsAtTop);
  std::vector<std::string> legend;
  for (const test::TextRecord& t : textsInRow(canvas, area.top + 3)) legend.push_back(t.text);
  const std::string map =
      "MAP kPa " + std::to_string(std::lround(series.value(LogGraphChannel::Map, 0)));
  EXPECT_EQ(legend, (std::vector<std::string>{"RPM rpm 800", "TPS % 0", map}));

  // A fixed range replaces the data's.
  const LogGraphFixedRange fixed[] = {{LogGraphChannel::Rpm, 0, 7000}};
  picture.fixedRanges = fixed;
  EXPECT_EQ(logGraphScales(series, view, picture)[0].high, 7000);
}

TEST(LogGraphPainter, timeLabelsAreRoundStrictlyRisingAndWholeForEverySpan) {
  // 50 frames to ten hours of lines (the longest with a line a second, which spans the same time
  // in fewer lines); the view shows all of them.
  const struct {
    long count;
    long perSecond;
  } spans[] = {{50, 17}, {120, 17}, {1020, 17}, {6000, 17}, {61200, 17}, {36000, 1}};
  for (const auto [count, perSecond] : spans) {
    std::string bytes;
    const std::string one = passLines(1, 0);
    bytes.reserve(static_cast<size_t>(count) * one.size());
    for (long i = 0; i < count; ++i) {
      // The run time counts up a second every perSecond lines; the rest of the line stays.
      std::string line = one;
      const long second = i / perSecond;
      char time[32];
      std::snprintf(time, sizeof time, "%ld:%02ld:%02ld", second / 3600, second / 60 % 60,
                    second % 60);
      line.replace(12, 7, std::string(time).substr(0, 7));
      bytes += line;
    }
    const LogGraphSeries series = seriesOf(bytes);
    for (const int width : {1200, 640}) {
      const LogGraphView view(series.lineCount());
      LogGraphPicture picture;
      picture.channels = kDefaultLogGraphChannels;
      const Rect area{0, 0, width, 400};
      test::RecordingCanvas canvas(width, 400);
      paintLogGraph(canvas, series, view, picture, area);
      const Rect plot = logGraphPlotArea(area, kDefaultLogGraphChannels.size());
      const std::vector<test::TextRecord> labels = textsInRow(canvas, plot.bottom + 2);
      SCOPED_TRACE(std::to_string(count) + " lines, " + std::to_string(width) + " wide");
      ASSERT_GE(labels.size(), 3u);
      std::vector<double> times;
      for (const test::TextRecord& t : labels) {
        EXPECT_GE(t.box.left, area.left) << t.text;
        EXPECT_LE(t.box.right, area.right) << t.text;
        // "12.5 s", "3:05" or "1:03:05" back to seconds.
        double h = 0, m = 0, sec = 0;
        if (std::sscanf(t.text.c_str(), "%lf:%lf:%lf", &h, &m, &sec) == 3) {
          times.push_back(h * 3600 + m * 60 + sec);
        } else if (std::sscanf(t.text.c_str(), "%lf:%lf", &m, &sec) == 2) {
          times.push_back(m * 60 + sec);
        } else {
          ASSERT_EQ(std::sscanf(t.text.c_str(), "%lf", &sec), 1) << t.text;
          times.push_back(sec);
        }
      }
      const double step = times[1] - times[0];
      for (size_t i = 1; i < times.size(); ++i) {
        EXPECT_GT(times[i], times[i - 1]) << labels[i].text;
        EXPECT_NEAR(times[i] - times[i - 1], step, 1e-6) << labels[i].text;
        EXPECT_GT(labels[i].box.left, labels[i - 1].box.right) << labels[i].text;
      }
      EXPECT_EQ(roundTimeStep(step * 0.999, 1), step);  // a round step itself
      // Each label stands over the line of its time.
      const double at = series.linePositionAt(times[0]);
      EXPECT_NEAR(labels[0].at.x, logGraphLineX(view, at, plot), 1.0);
    }
  }
}

TEST(LogGraphOverlay, alignedAtLaunchBothLaunchLinesShareTheirColumn) {
  const LogGraphSeries first = seriesOf(passLines(900, 150));
  const LogGraphSeries second = seriesOf(passLines(700, 420));
  // The speed prints 0 for two more lines after the throttle opens.
  EXPECT_EQ(first.launchLine(), 151);
  EXPECT_EQ(second.launchLine(), 421);
  const std::optional<long> shift = overlayShift(first, second, {OverlayAlign::Launch, 1});
  ASSERT_TRUE(shift.has_value());
  const LogGraphOverlay overlay{&second, *shift, "second.dat"};
  LogGraphView view(first.lineCount());
  LogGraphPicture picture;
  const LogGraphChannel channels[] = {LogGraphChannel::Speed};
  picture.channels = channels;
  picture.overlay = &overlay;
  picture.readout = false;
  const Rect area{0, 0, 1000, 300};
  const Rect plot = logGraphPlotArea(area, 1);
  const int width = plot.right - plot.left;
  // Where each curve leaves standstill: the first column above the zero line.
  auto moveOff = [&](const LogGraphView& v, Rgb colour) {
    test::RecordingCanvas canvas(1000, 300);
    paintLogGraph(canvas, first, v, picture, area);
    const int zero = logGraphValueY(logGraphScales(first, v, picture)[0], 0, plot);
    int column = -1;
    for (const test::LineRecord& l : canvas.lines()) {
      if (l.pen.colour != colour || column >= 0) continue;
      if (l.to.y < zero && l.from.y == zero) column = l.from.x;
    }
    return column;
  };
  const Rgb own = logGraphChannelSpec(LogGraphChannel::Speed).colour;
  const Rgb lighter = blended(own, kLogGraphBackground, kLogGraphOverlayFade);
  for (const long span : {900L, 300L}) {
    view.show(0, span);
    const int a = moveOff(view, own);
    const int b = moveOff(view, lighter);
    ASSERT_GE(a, 0);
    EXPECT_EQ(a, b) << span;
    EXPECT_NEAR(a, plot.left + view.columnOf(first.launchLine(), width), 1);
  }
  // A log that never moves off cannot be aligned at its launch; marks it lacks neither.
  const LogGraphSeries standing = seriesOf(passLines(200, 400));
  EXPECT_EQ(standing.launchLine(), -1);
  EXPECT_FALSE(overlayShift(first, standing, {OverlayAlign::Launch, 1}).has_value());
  EXPECT_FALSE(overlayShift(first, second, {OverlayAlign::Mark, 1}).has_value());
  EXPECT_EQ(overlayShift(first, second, {OverlayAlign::Start, 1}), 0);
}

TEST(LogGraphOverlay, theReadoutShowsBothValuesAndTheTimeOffset) {
  const LogGraphSeries first = seriesOf(passLines(600, 100));
  const LogGraphSeries second = seriesOf(passLines(600, 134));  // two seconds later
  const LogGraphOverlay overlay{&second, *overlayShift(first, second, {OverlayAlign::Launch, 1}),
                                "b.dat at its launch"};
  LogGraphView view(first.lineCount());
  view.setCursor(300);
  LogGraphPicture picture;
  const LogGraphChannel channels[] = {LogGraphChannel::Rpm};
  picture.channels = channels;
  picture.overlay = &overlay;
  test::RecordingCanvas canvas(800, 300);
  paintLogGraph(canvas, first, view, picture, {0, 0, 800, 300});
  std::vector<std::string> texts;
  for (const test::TextRecord& t : canvas.texts()) texts.push_back(t.text);
  // Line 300 is 200 lines after the launch in both logs; the unit gives way to both values.
  EXPECT_NE(std::find(texts.begin(), texts.end(), "RPM 6800/6800"), texts.end());
  bool offset = false;
  for (const std::string& t : texts)
    offset |= t.find("b.dat at its launch, +2.00 s") != std::string::npos;
  EXPECT_TRUE(offset);
}

TEST(LogGraphStateFile, roundTripsAndFallsBackLineByLine) {
  test::ScratchFolder folder;
  const std::string path = folder.path(kLogGraphStateFileName);
  EXPECT_EQ(loadLogGraphState(path), LogGraphState{});  // no file yet

  LogGraphState state;
  state.channels = {LogGraphChannel::Wideband, LogGraphChannel::Rpm};
  state.span = 850;
  state.first = 12000;
  state.xPos = 40;
  state.yPos = 610;
  ASSERT_TRUE(saveLogGraphState(path, state));
  EXPECT_EQ(test::readTextFile(path),
            "[CHANNELS] WB,RPM\r\n[SPAN] 850\r\n[FIRST] 12000\r\n[XPOS] 40\r\n[YPOS] 610\r\n");
  EXPECT_EQ(loadLogGraphState(path), state);
  // The overlay's alignment and fixed scales, when chosen, follow.
  state.align = {OverlayAlign::Mark, 3};
  state.ranges = {{LogGraphChannel::Rpm, 0, 8000}, {LogGraphChannel::Wideband, 10.5, 18}};
  ASSERT_TRUE(saveLogGraphState(path, state));
  EXPECT_NE(test::readTextFile(path).find("[ALIGN] mark:3\r\n[RANGES] RPM 0 8000,WB 10.5 18\r\n"),
            std::string::npos);
  EXPECT_EQ(loadLogGraphState(path), state);
  // So does the distance axis; the time axis is the default and writes nothing.
  EXPECT_EQ(test::readTextFile(path).find("[XAXIS]"), std::string::npos);
  state.axis = LogGraphAxis::Distance;
  ASSERT_TRUE(saveLogGraphState(path, state));
  EXPECT_NE(test::readTextFile(path).find("[XAXIS] distance\r\n"), std::string::npos);
  EXPECT_EQ(loadLogGraphState(path), state);

  // A damaged line keeps its default; the others are still read.
  test::writeTextFile(
      path, "[CHANNELS] RPM,NOPE\r\n[SPAN] -5\r\n[FIRST] 77\r\n[XPOS] 1e9\r\n[XAXIS] feet\r\n");
  LogGraphState expected;
  expected.first = 77;
  EXPECT_EQ(loadLogGraphState(path), expected);
  // A file far larger than the state is not read at all.
  test::writeTextFile(path, "[FIRST] 5\r\n" + std::string(10000, ' '));
  EXPECT_EQ(loadLogGraphState(path), LogGraphState{});
  // A folder that cannot take the temporary file fails and leaves nothing behind.
  EXPECT_FALSE(saveLogGraphState(folder.path("missing/") + kLogGraphStateFileName, state));
}

}  // namespace
}  // namespace arv
