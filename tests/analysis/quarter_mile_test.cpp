// Quarter-mile timing over constructed runs whose distances are known frame by frame.
#include "analysis/quarter_mile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

#include "analysis/analysis_line.h"

namespace arv {
namespace {

struct RunLine {
  int vss;
  int pulsesPerMile;
  int speed;
};

// A line of the analysis file with the columns the timing reads; the rest is filler.
std::string lineText(const RunLine& l, const char* runTime = "0:01:40") {
  char text[160];
  std::snprintf(text, sizeof text, "0%3d %6d %s %4d %3d%79s", l.vss, l.pulsesPerMile, runTime, 2500,
                l.speed, "");
  std::string line(text, kAnalysisLineChars);
  return line + "\r\n";
}

MemoryLineStore storeOf(const std::vector<RunLine>& lines) {
  std::string bytes;
  for (const RunLine& l : lines) bytes += lineText(l);
  return MemoryLineStore(bytes);
}

// Ten feet per frame (5280 pulses per mile make a pulse a foot), the 8-bit count wrapping after
// 254; the speed column counts the frames, so every trap average is known exactly.
std::vector<RunLine> steadyRun(int frames, int pulsesPerMile = 5280, int startCount = 0) {
  std::vector<RunLine> run{{startCount, pulsesPerMile, 0}};
  int count = startCount;
  for (int f = 1; f <= frames; ++f) {
    count += 10;
    if (count > 255) count -= 255;
    run.push_back({count, pulsesPerMile, f});
  }
  return run;
}

TEST(QuarterMile, marksAreTakenAtTheFirstFrameBeyondEachDistance) {
  MemoryLineStore store = storeOf(steadyRun(200));
  QuarterMileResult r = computeQuarterMile(store, 0, false);
  EXPECT_DOUBLE_EQ(r.zeroToSixty, 60 / 17.0);            // the first frame at 60 mph
  EXPECT_DOUBLE_EQ(r.sixtyFoot, 7 / 17.0);               // 70 ft: 60 ft is not beyond 60
  EXPECT_DOUBLE_EQ(r.threeThirtyFoot, 34 / 17.0);        // 340 ft
  EXPECT_DOUBLE_EQ(r.eighthMile, 67 / 17.0);             // 670 ft
  EXPECT_DOUBLE_EQ(r.eighthMileSpeed, (60 + 67) / 2.0);  // frames 60 (600 ft) to 67
  EXPECT_DOUBLE_EQ(r.quarterMile, 133 / 17.0);           // 1330 ft
  EXPECT_DOUBLE_EQ(r.quarterMileSpeed, (126 + 133) / 2.0);
  EXPECT_EQ(r.runTime, "0:01:40");
}

TEST(QuarterMile, theCountWrapsAfter254) {
  // 250 to 3 adds 8 pulses; from 195 to 0 adds 60, which is not yet beyond 60 ft.
  MemoryLineStore wrapToThree = storeOf({{250, 5280, 0}, {3, 5280, 0}, {56, 5280, 0}});
  EXPECT_DOUBLE_EQ(computeQuarterMile(wrapToThree, 0, false).sixtyFoot, 2 / 17.0);  // 8 + 53
  MemoryLineStore exactlySixty = storeOf({{195, 5280, 0}, {0, 5280, 0}, {0, 5280, 0}});
  EXPECT_EQ(computeQuarterMile(exactlySixty, 0, false).sixtyFoot, 0.0);
  // The long run wraps five times; a 256 wrap would reach every mark one frame sooner or later.
  MemoryLineStore wrapping = storeOf(steadyRun(200, 5280, 200));
  EXPECT_DOUBLE_EQ(computeQuarterMile(wrapping, 0, false).quarterMile, 133 / 17.0);
}

TEST(QuarterMile, theStartLineCanBeAnyLine) {
  std::vector<RunLine> run = steadyRun(200);
  MemoryLineStore store = storeOf(run);
  QuarterMileResult r = computeQuarterMile(store, 10, false);
  EXPECT_DOUBLE_EQ(r.sixtyFoot, 7 / 17.0);
  EXPECT_DOUBLE_EQ(r.zeroToSixty, 50 / 17.0);  // speeds already count from 11
}

TEST(QuarterMile, marksNotReachedStayZero) {
  MemoryLineStore store = storeOf(steadyRun(40));
  QuarterMileResult r = computeQuarterMile(store, 0, false);
  EXPECT_GT(r.threeThirtyFoot, 0.0);
  EXPECT_EQ(r.eighthMile, 0.0);
  EXPECT_EQ(r.eighthMileSpeed, 0.0);
  EXPECT_EQ(r.quarterMile, 0.0);
  EXPECT_EQ(r.zeroToSixty, 0.0);
  QuarterMileResult past = computeQuarterMile(store, 41, false);
  EXPECT_EQ(past.sixtyFoot, 0.0);
  EXPECT_EQ(past.runTime, "");
}

TEST(QuarterMile, kphRunsUseTheMetricThresholdAndReportMph) {
  std::vector<RunLine> run = steadyRun(200);
  for (RunLine& l : run) l.speed = 90;
  run[96].speed = 96;  // below 96.56064
  run[97].speed = 97;
  MemoryLineStore store = storeOf(run);
  QuarterMileResult r = computeQuarterMile(store, 0, true);
  EXPECT_DOUBLE_EQ(r.zeroToSixty, 97 / 17.0);
  EXPECT_NEAR(r.eighthMileSpeed, 90 / 1.609344, 1e-9);
  EXPECT_NEAR(r.quarterMileSpeed, 90 / 1.609344, 1e-9);
}

TEST(QuarterMile, linesWithoutAPulseRateAddNoDistance) {
  std::vector<RunLine> run = steadyRun(200);
  run[3].pulsesPerMile = 0;  // its 10 pulses are not counted
  MemoryLineStore store = storeOf(run);
  QuarterMileResult r = computeQuarterMile(store, 0, false);
  EXPECT_DOUBLE_EQ(r.sixtyFoot, 8 / 17.0);
  EXPECT_DOUBLE_EQ(r.quarterMile, 134 / 17.0);

  MemoryLineStore none = storeOf(steadyRun(200, 0));
  QuarterMileResult z = computeQuarterMile(none, 0, false);
  for (double v : {z.sixtyFoot, z.threeThirtyFoot, z.eighthMile, z.eighthMileSpeed, z.quarterMile,
                   z.quarterMileSpeed}) {
    EXPECT_TRUE(std::isfinite(v));
    EXPECT_EQ(v, 0.0);
  }
}

TEST(QuarterMile, longRunsDrawAtTwoPixelsPerFrame) {
  QuarterMileResult r;
  r.quarterMile = 226 / 17.0;  // 13.29 s
  EXPECT_EQ(quarterMileScale(r).pixelsPerFrame, 3);
  EXPECT_EQ(quarterMileScale(r).secondMarks, 14);
  r.quarterMile = 13.3;
  EXPECT_EQ(quarterMileScale(r).pixelsPerFrame, 3);
  r.quarterMile = 228 / 17.0;  // 13.41 s
  EXPECT_EQ(quarterMileScale(r).pixelsPerFrame, 2);
  EXPECT_EQ(quarterMileScale(r).secondMarks, 21);
}

TEST(AnalysisLineFields, readsTheColumnsBackFromALine) {
  std::string line = lineText({17, 2002, 65}, "1:02:03");
  line[0] = '1';
  AnalysisLineFields f = readAnalysisLineFields(line.data());
  EXPECT_EQ(f.flag, '1');
  EXPECT_EQ(f.vssCount, 17);
  EXPECT_EQ(f.pulsesPerMile, 2002);
  EXPECT_EQ(f.runTime, "1:02:03");
  EXPECT_EQ(f.rpm, 2500);
  EXPECT_EQ(f.speed, 65.0);
}

}  // namespace
}  // namespace arv
