// The log graph against distance, drawn through the SVG canvas: each line of a pass at the feet
// the quarter-mile timing counts from the launch, labels in round feet steps that rise and stay
// whole inside the picture, an overlay's pass laid out from its own launch on the same axis, and
// what the legend says before the launch and for a log without one.
#include "analysis/log_graph/log_graph_distance.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <regex>
#include <string>
#include <vector>

#include "analysis/analysis_line_format.h"
#include "analysis/log_graph/log_graph_painter.h"
#include "analysis/log_graph/log_graph_scale.h"
#include "analysis/log_graph/log_graph_series.h"
#include "analysis/quarter_mile.h"
#include "platform/svg_canvas.h"
#include "protocol/payload_fields.h"
#include "support/analysis_log_fixture.h"

namespace arv {
namespace {

using analysis_test::idlePayload;

// Lines of a pass: standing for `standing` lines, then moving off with the speed sensor's 8-bit
// count (wrapping as the ECM's does) rising by more pulses every line.
std::string passLines(int count, int standing, int pulsesPerMile = 2002) {
  std::string bytes;
  int pulses = 17;
  for (int i = 0; i < count; ++i) {
    DataFrame p = idlePayload(i / 17);
    const int moving = std::max(0, i - standing);
    pulses = (pulses + std::min(6, moving / 8)) % 255;
    p[field::kVssCount] = static_cast<uint8_t>(pulses);
    EngineValues v = decodeEngineValues(p.data(), {});
    v.pulsesPerMile = pulsesPerMile;
    v.vehicleSpeed = std::min(120, moving / 2);
    v.rpm = i < standing ? 800 : std::min(6800, 2000 + moving * 40);
    const AnalysisLine line = formatAnalysisLine(p.data(), v, LineFlag::Plain, 14.7);
    bytes.append(line.data(), line.size());
  }
  return bytes;
}

LogGraphSeries seriesOf(const std::string& bytes) {
  MemoryLineStore store(bytes);
  return LogGraphSeries::fromLines(store);
}

struct SvgText {
  int left = 0;
  int width = 0;
  int baseline = 0;
  std::string text;
};

std::vector<SvgText> svgTexts(const std::string& svg) {
  static const std::regex pattern(
      "<text x=\"(-?\\d+)\" y=\"(-?\\d+)\"[^>]*textLength=\"(\\d+)\"[^>]*>([^<]*)</text>");
  std::vector<SvgText> out;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    out.push_back({std::stoi((*it)[1]), std::stoi((*it)[3]), std::stoi((*it)[2]), (*it)[4]});
  }
  return out;
}

// The first point of each path drawn in the colour.
std::vector<int> pathStarts(const std::string& svg, Rgb colour) {
  char hex[8];
  std::snprintf(hex, sizeof hex, "#%02x%02x%02x", colour.r, colour.g, colour.b);
  const std::regex pattern("<path d=\"M(-?\\d+)\\.5 [^\"]*\" fill=\"none\" stroke=\"" +
                           std::string(hex) + "\"");
  std::vector<int> out;
  for (auto it = std::sregex_iterator(svg.begin(), svg.end(), pattern);
       it != std::sregex_iterator(); ++it) {
    out.push_back(std::stoi((*it)[1]));
  }
  return out;
}

std::string painted(const LogGraphSeries& series, const LogGraphView& view,
                    const LogGraphPicture& picture, const Rect& area) {
  SvgCanvas canvas(area.right, area.bottom);
  paintLogGraph(canvas, series, view, picture, area);
  return canvas.document();
}

TEST(LogGraphPass, eachLineLiesAtTheFeetTheQuarterMileTimingCountsFromTheLaunch) {
  const std::string bytes = passLines(900, 120);
  MemoryLineStore store(bytes);
  const LogGraphSeries series = LogGraphSeries::fromLines(store);
  const LogGraphPass pass = logGraphPass(series);
  ASSERT_TRUE(pass.usable());
  EXPECT_EQ(pass.launch, series.launchLine());
  EXPECT_EQ(pass.feetOf(pass.launch), 0.0);
  // Timed from the launch line, each mark falls at the first line of the pass beyond it, and
  // the pass ends at the line that crosses the quarter mile, where the timing stops.
  const QuarterMileResult timed = computeQuarterMile(store, pass.launch, false);
  ASSERT_GT(timed.quarterMile, 0);
  auto firstBeyond = [&](double feet) {
    const auto it = std::upper_bound(pass.feet.begin(), pass.feet.end(), feet);
    return static_cast<double>(it - pass.feet.begin()) / kFramesPerSecond;
  };
  EXPECT_DOUBLE_EQ(firstBeyond(60), timed.sixtyFoot);
  EXPECT_DOUBLE_EQ(firstBeyond(330), timed.threeThirtyFoot);
  EXPECT_DOUBLE_EQ(firstBeyond(660), timed.eighthMile);
  EXPECT_DOUBLE_EQ(static_cast<double>(pass.feet.size() - 1) / kFramesPerSecond, timed.quarterMile);
  EXPECT_GT(pass.length(), kQuarterMileFeet);
  EXPECT_TRUE(std::is_sorted(pass.feet.begin(), pass.feet.end()));
  // The line nearest a distance, and the ends.
  EXPECT_EQ(pass.lineAt(0), pass.launch);
  EXPECT_EQ(pass.lineAt(1e9), pass.lastLine());
  const long at = pass.lineAt(400);
  EXPECT_LE(std::fabs(*pass.feetOf(at) - 400), std::fabs(*pass.feetOf(at - 1) - 400));
  EXPECT_LE(std::fabs(*pass.feetOf(at) - 400), std::fabs(*pass.feetOf(at + 1) - 400));

  // A car that stops short of the quarter mile: the pass ends at the last line that moved it.
  std::string stopped = passLines(200, 120);
  const std::string still = stopped.substr(stopped.size() - kAnalysisLineSize);
  for (int i = 0; i < 100; ++i) stopped += still;
  const LogGraphPass shortPass = logGraphPass(seriesOf(stopped));
  ASSERT_TRUE(shortPass.usable());
  EXPECT_LT(shortPass.length(), kQuarterMileFeet);
  EXPECT_EQ(shortPass.lastLine(), 199);
  // No pulse rate, no distance: nothing to lay out. A car that never moves has no pass.
  EXPECT_FALSE(logGraphPass(seriesOf(passLines(400, 120, 0))).usable());
  EXPECT_FALSE(logGraphPass(seriesOf(passLines(200, 400))).usable());
}

TEST(LogGraphPainter, distanceLabelsAreRoundFeetRisingAndWholeInsideThePicture) {
  // Passes of a few feet up to the quarter mile, in a narrow and a wide picture.
  for (const int lines : {140, 200, 320, 900}) {
    const LogGraphSeries series = seriesOf(passLines(lines, 120));
    const LogGraphPass pass = logGraphPass(series);
    ASSERT_TRUE(pass.usable()) << lines;
    for (const int width : {640, 1200}) {
      SCOPED_TRACE(std::to_string(lines) + " lines, " + std::to_string(width) + " wide");
      const Rect area{0, 0, width, 400};
      const Rect plot = logGraphPlotArea(area, kDefaultLogGraphChannels.size());
      LogGraphPicture picture;
      picture.channels = kDefaultLogGraphChannels;
      picture.readout = false;
      picture.pass = &pass;
      const std::string svg = painted(series, LogGraphView(series.lineCount()), picture, area);
      std::vector<SvgText> labels;
      for (const SvgText& t : svgTexts(svg)) {
        if (t.text.size() > 3 && t.text.substr(t.text.size() - 3) == " ft") labels.push_back(t);
      }
      ASSERT_GE(labels.size(), 3u);
      EXPECT_EQ(labels[0].text, "0 ft");
      double step = 0;
      for (size_t i = 0; i < labels.size(); ++i) {
        const SvgText& t = labels[i];
        EXPECT_GT(t.baseline, plot.bottom) << t.text;
        EXPECT_GE(t.left, area.left) << t.text;
        EXPECT_LE(t.left + t.width, area.right) << t.text;
        const double feet = std::stod(t.text);
        // Centred over its distance, which lies inside the plot.
        EXPECT_NEAR(t.left + t.width / 2.0, logGraphFeetX(feet, pass.length(), plot), 1.5)
            << t.text;
        EXPECT_LE(feet, pass.length());
        if (i == 0) continue;
        EXPECT_GT(t.left, labels[i - 1].left + labels[i - 1].width) << t.text;
        const double gap = feet - std::stod(labels[i - 1].text);
        if (i == 1) step = gap;
        EXPECT_NEAR(gap, step, 1e-9) << t.text;
      }
      EXPECT_EQ(roundDistanceStep(step * 0.999, 1), step);             // a round step itself
      EXPECT_GT(std::stod(labels.back().text) + step, pass.length());  // none left out
    }
  }
}

TEST(LogGraphPainter, anOverlayByDistancePutsBothLaunchLinesAtZeroFeet) {
  // The second pass moves off 300 lines later in its log and runs a little longer.
  const LogGraphSeries first = seriesOf(passLines(900, 120));
  const LogGraphSeries second = seriesOf(passLines(1300, 420));
  const LogGraphPass firstPass = logGraphPass(first);
  const LogGraphPass secondPass = logGraphPass(second);
  ASSERT_TRUE(firstPass.usable());
  ASSERT_TRUE(secondPass.usable());
  const LogGraphOverlay overlay{&second, firstPass.launch - secondPass.launch,
                                "b.dat at its launch", &secondPass};
  const LogGraphChannel channels[] = {LogGraphChannel::Rpm, LogGraphChannel::Speed};
  LogGraphPicture picture;
  picture.channels = channels;
  picture.overlay = &overlay;
  picture.pass = &firstPass;
  LogGraphView view(first.lineCount());
  view.setCursor(firstPass.lineAt(500));
  const Rect area{0, 0, 1000, 360};
  const Rect plot = logGraphPlotArea(area, 2);
  const std::string svg = painted(first, view, picture, area);
  const int zero = static_cast<int>(std::lround(logGraphFeetX(0, 1, plot)));
  EXPECT_EQ(zero, plot.left + 1);
  for (const LogGraphChannel channel : channels) {
    const Rgb own = logGraphChannelSpec(channel).colour;
    const Rgb lighter = blended(own, kLogGraphBackground, kLogGraphOverlayFade);
    EXPECT_EQ(pathStarts(svg, own), std::vector<int>{zero});
    EXPECT_EQ(pathStarts(svg, lighter), std::vector<int>{zero});
  }
  // The axis spans the longer pass; the readout gives the overlay's values at the same distance
  // and how much later it got there.
  EXPECT_DOUBLE_EQ(logGraphDistanceSpan(picture),
                   std::max(firstPass.length(), secondPass.length()));
  const long there = secondPass.lineAt(*firstPass.feetOf(view.cursor()));
  char rpm[48];
  std::snprintf(rpm, sizeof rpm, ">RPM rpm %.0f/%.0f<",
                first.value(LogGraphChannel::Rpm, view.cursor()),
                second.value(LogGraphChannel::Rpm, there));
  EXPECT_NE(svg.find(rpm), std::string::npos) << rpm;
  const double later = (second.seconds(there) - second.seconds(secondPass.launch)) -
                       (first.seconds(view.cursor()) - first.seconds(firstPass.launch));
  char offset[48];
  std::snprintf(offset, sizeof offset, "b.dat at its launch, %+.2f s", later);
  EXPECT_NE(svg.find(offset), std::string::npos) << offset;
  EXPECT_NE(svg.find(" ft, "), std::string::npos);  // the cursor's distance
}

TEST(LogGraphPainter, theLegendSaysWhereTheCursorIsOffThePassAndWhenThereIsNoLaunch) {
  const LogGraphSeries series = seriesOf(passLines(900, 120));
  const LogGraphPass pass = logGraphPass(series);
  const LogGraphChannel channels[] = {LogGraphChannel::Rpm};
  LogGraphPicture picture;
  picture.channels = channels;
  picture.pass = &pass;
  const Rect area{0, 0, 800, 300};
  LogGraphView view(series.lineCount());
  view.setCursor(10);
  // The dotted cursor line is drawn in the frame's colour only where the pass is.
  const std::string cursorLine = "stroke=\"#141414\" stroke-width=\"1\" stroke-dasharray";
  std::string svg = painted(series, view, picture, area);
  EXPECT_NE(svg.find("Cursor before the launch"), std::string::npos);
  EXPECT_EQ(svg.find(cursorLine), std::string::npos);
  view.setCursor(pass.launch + 40);
  EXPECT_NE(painted(series, view, picture, area).find(cursorLine), std::string::npos);
  view.setCursor(pass.lastLine() + 5);
  svg = painted(series, view, picture, area);
  EXPECT_NE(svg.find("Cursor beyond the 1/4 mile"), std::string::npos);

  const LogGraphSeries standing = seriesOf(passLines(200, 400));
  const LogGraphPass none = logGraphPass(standing);
  picture.pass = &none;
  svg = painted(standing, LogGraphView(standing.lineCount()), picture, area);
  EXPECT_NE(svg.find("No launch in this log"), std::string::npos);
  EXPECT_EQ(svg.find("<path d=\"M"), std::string::npos);
}

}  // namespace
}  // namespace arv
