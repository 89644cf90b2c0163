// From fine samples to breakpoint corrections: the kernel windows, the count threshold, gain and
// limits, overflow, the nearest breakpoint, and a deliberately wrong VE table learned back.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "velearn/ve_learn_fixture.h"

namespace arv::test {
namespace {

class VeCorrectionsTest : public VeLearnTest {
 protected:
  // Fine cell at `rows` fine rows and `columns` fine columns from the breakpoint's base cell.
  void put(int rpm, int map, int rows, int columns, uint32_t average, uint32_t samples) {
    int base = (rpm - 400) / 25;
    if (state->extendedRpmTable && rpm >= 6000) base = static_cast<int>((rpm - 6000) / 31.25) + 224;
    state->learnAverage.at(base + rows, map - 20 + columns) = average;
    state->learnCount.at(base + rows, map - 20 + columns) = samples;
  }
};

TEST_F(VeCorrectionsTest, gatherWeighsTheCellsByTheKernel) {
  put(1500, 50, 0, 0, 140, 10);   // centre, weight 5
  put(1500, 50, 1, -1, 120, 10);  // first ring, weight 4
  EXPECT_EQ(gatherCellCorrection(*state, 1500, 50), (5u * 140 + 4u * 120) / 9);
  // The wide kernel's rings are two rows deep: 2 rows off still weighs 4, 8 rows off 1.
  put(4000, 50, 0, 0, 100, 10);
  put(4000, 50, 2, 0, 160, 10);
  put(4000, 50, -8, 0, 200, 10);
  EXPECT_EQ(gatherCellCorrection(*state, 4000, 50), (5u * 100 + 4u * 160 + 1u * 200) / 10);
}

TEST_F(VeCorrectionsTest, gatherNeedsFifteenWeightedSamples) {
  put(1500, 50, 2, 0, 140, 4);  // the window's edge row: weight 3, 12 weighted samples
  EXPECT_EQ(gatherCellCorrection(*state, 1500, 50), 0u);
  put(1500, 50, 2, 0, 140, 5);  // 15
  EXPECT_EQ(gatherCellCorrection(*state, 1500, 50), 140u);
}

struct WindowCase {
  const char* name;
  int rpm, map;
  bool extended;
  int rows, columns;  // the farthest fine cell that still counts
};

TEST_F(VeCorrectionsTest, eachBreakpointSeesOnlyItsWindow) {
  const std::vector<WindowCase> cases = {
      {"1500 RPM: 50 RPM", 1500, 50, false, 2, 2},
      {"1500 RPM below", 1500, 50, false, -2, -2},
      {"3000 RPM: 100 RPM", 3000, 50, false, 4, 2},
      {"2000 RPM opens the middle window", 2000, 50, false, -4, 2},
      {"3600 RPM: 8 rows", 3600, 50, false, 8, 2},
      {"6375 RPM: 8 rows", 6375, 50, false, -8, -2},
      {"6500 RPM extended: 8 rows of 31.25", 6500, 50, true, 8, 2},
      {"70 kPa: 4 kPa", 1500, 70, false, 2, 4},
      {"100 kPa: 4 kPa below", 3000, 100, false, -4, -4},
  };
  for (const WindowCase& c : cases) {
    SCOPED_TRACE(c.name);
    state = std::make_unique<VeLearnState>(settings);
    state->extendedRpmTable = c.extended;
    put(c.rpm, c.map, c.rows, c.columns, 150, 100);
    EXPECT_EQ(gatherCellCorrection(*state, c.rpm, c.map), 150u);
    const int outRows = c.rows + (c.rows < 0 ? -1 : 1);
    const int outColumns = c.columns + (c.columns < 0 ? -1 : 1);
    state = std::make_unique<VeLearnState>(settings);
    state->extendedRpmTable = c.extended;
    put(c.rpm, c.map, outRows, c.columns, 150, 100);
    put(c.rpm, c.map, c.rows, outColumns, 150, 100);
    EXPECT_EQ(gatherCellCorrection(*state, c.rpm, c.map), 0u);
  }
}

TEST_F(VeCorrectionsTest, windowsStopAtTheGridEdges) {
  state->extendedRpmTable = true;
  put(8000, 100, -1, 0, 130, 100);  // 8000 RPM sits beyond the last fine row
  EXPECT_EQ(gatherCellCorrection(*state, 8000, 100), 130u);
  put(400, 20, 0, 0, 126, 100);
  EXPECT_EQ(gatherCellCorrection(*state, 400, 20), 126u);
}

struct GainCase {
  LearnInput input;
  uint32_t gathered;
  uint32_t correction;
};

TEST_F(VeCorrectionsTest, correctionIsTheGainedAverageWithinTwelveAndAHalfPercent) {
  const std::vector<GainCase> cases = {
      {LearnInput::Blm, 140, 136}, {LearnInput::Wideband, 140, 140},
      {LearnInput::Blm, 200, 144}, {LearnInput::Wideband, 60, 112},
      {LearnInput::Blm, 119, 121},  // trunc(-9 x 0.66667 + 128) = trunc(121.99997)
  };
  for (const GainCase& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << "input " << static_cast<int>(c.input) << " average " << c.gathered);
    settings.lrnInp = static_cast<int>(c.input);
    state = std::make_unique<VeLearnState>(settings);
    originalVeAll(128);
    put(1500, 50, 0, 0, c.gathered, 20);
    recomputeVeCorrections(*state);
    EXPECT_EQ(state->veCorrection[12][7], c.correction);  // 1500 RPM, 50 kPa
    EXPECT_EQ(state->learnedVe[12][7], c.correction);     // 128 x c / 128
    EXPECT_EQ(state->veCorrection[12][8], 0u);            // 55 kPa has no data
    EXPECT_EQ(state->learnedVe[12][8], 128u);
  }
}

TEST_F(VeCorrectionsTest, overflowIsCappedAndNotedUntilARebuildWithout) {
  originalVeAll(100);
  state->originalVe[22][9] = 240;  // 3000 RPM, 60 kPa
  put(3000, 60, 0, 0, 160, 20);
  recomputeVeCorrections(*state);
  EXPECT_EQ(state->learnedVe[22][9], 255u);   // 240 x 144 / 128 = 270
  EXPECT_EQ(state->learnedVe[22][10], 100u);  // 65 kPa has no data
  EXPECT_EQ(state->overflowNote.text, "Overflow on VE:");
  EXPECT_EQ(state->overflowNote.rpmLine, "3000 RPM   ");
  EXPECT_EQ(state->overflowNote.mapLine, "60 KPa   ");
  state->originalVe[22][9] = 200;
  recomputeVeCorrections(*state);
  EXPECT_EQ(state->learnedVe[22][9], 225u);
  EXPECT_EQ(state->overflowNote.text, "");
}

TEST_F(VeCorrectionsTest, lastOverflowInRowOrderIsTheOneNoted) {
  originalVeAll(250);
  put(1500, 50, 0, 0, 150, 20);
  put(5200, 90, 0, 0, 150, 20);
  recomputeVeCorrections(*state);
  EXPECT_EQ(state->overflowNote.rpmLine, "5200 RPM   ");
  EXPECT_EQ(state->overflowNote.mapLine, "90 KPa   ");
}

TEST_F(VeCorrectionsTest, rowsAboveTheTableInUseAreNeverLearned) {
  originalVeAll(128);
  put(7000, 50, 0, 0, 140, 50);
  recomputeVeCorrections(*state);
  EXPECT_EQ(state->veCorrection[33][7], 0u);
  state->extendedRpmTable = true;
  recomputeVeCorrections(*state);
  EXPECT_EQ(state->veCorrection[33][7], 136u);
}

TEST_F(VeCorrectionsTest, beforeAnyImageEverythingStaysZero) {
  put(1500, 50, 0, 0, 140, 50);
  recomputeVeCorrections(*state);
  EXPECT_EQ(state->learnedVe[12][7], 0u);
  EXPECT_EQ(state->veCorrection[12][7], 136u);
}

TEST(NearestBreakpoint, roundsTheFineCellToTheClosestAxisValues) {
  struct Case {
    int row, column;
    int breakpointRow, breakpointColumn;
  };
  const std::vector<Case> cases = {
      {102, 42, 22, 9},                                    // 2950 RPM, 62 kPa: 3000 RPM, 60 kPa
      {0, 0, 1, 1},      {1, 2, 1, 1},      {2, 3, 2, 2},  // 450 RPM rounds up
      {65, 51, 17, 11},  {66, 52, 18, 11},  {135, 56, 26, 12},
      {136, 80, 26, 14}, {239, 75, 32, 14}, {287, 80, 35, 14},
  };
  for (const Case& c : cases) {
    const VeBreakpoint at = nearestBreakpoint(c.row, c.column);
    EXPECT_EQ(at.row, c.breakpointRow) << "fine row " << c.row;
    EXPECT_EQ(at.column, c.breakpointColumn) << "fine column " << c.column;
  }
}

// An engine whose VE table is wrong by a known factor in one region: it runs 8 % lean from 2000
// to 3000 RPM at 40 to 70 kPa. Frames sweep 1600..3400 RPM and 30..80 kPa slowly enough to be
// steady; the ECM's block learn (or the wideband) reports the lean region.
class VeRecoveryTest : public VeLearnTest {
 protected:
  static bool lean(int rpm, int kpa) {
    return rpm >= 2000 && rpm <= 3000 && kpa >= 40 && kpa <= 70;
  }

  void sweep(LearnInput input) {
    settings.lrnInp = static_cast<int>(input);
    state = std::make_unique<VeLearnState>(settings);
    for (int i = 1; i <= 35; ++i) {
      for (int j = 1; j <= 14; ++j) state->originalVe[i][j] = 150;
    }
    clearVeLearn(*state);
    learnOn();
    bool up = true;
    for (int rpm = 1600; rpm <= 3400; rpm += 25) {
      for (int step = 0; step <= 50; ++step) {
        const int kpa = up ? 30 + step : 80 - step;
        const bool isLean = lean(rpm, kpa);
        if (input == LearnInput::Blm) {
          feed(learnableFrame(rpm, kpa, isLean ? 138 : 128));
        } else {
          feed(widebandFrame(rpm, kpa), isLean ? 14.7 * 1.08 : 14.7);
        }
      }
      up = !up;
    }
    recomputeVeCorrections(*state);
  }

  // Breakpoints well inside the lean region and well outside it, within the sweep.
  void expectCorrections(double insideLow, double insideHigh) {
    for (int i = 18; i <= 21; ++i) {   // 2200..2800 RPM
      for (int j = 6; j <= 10; ++j) {  // 45..65 kPa
        const double factor = state->learnedVe[i][j] / 150.0;
        EXPECT_GE(factor, insideLow) << "row " << i << " column " << j;
        EXPECT_LE(factor, insideHigh) << "row " << i << " column " << j;
      }
    }
    for (int i : {13, 14, 24}) {  // 1600, 1700, 3400 RPM
      for (int j : {3, 12}) {     // 30, 80 kPa
        EXPECT_EQ(state->learnedVe[i][j], 150u) << "row " << i << " column " << j;
      }
    }
  }
};

TEST_F(VeRecoveryTest, blockLearnInputCorrectsTwoThirdsOfTheLeanError) {
  sweep(LearnInput::Blm);
  // 138 gathered, trunc(10 x 0.66667 + 128) = 134: VE x 1.047 this pass.
  expectCorrections(1.04, 1.055);
  EXPECT_EQ(state->veCorrection[20][8], 134u);
}

TEST_F(VeRecoveryTest, widebandInputCorrectsTheWholeLeanError) {
  sweep(LearnInput::Wideband);
  expectCorrections(1.07, 1.09);
  EXPECT_EQ(state->veCorrection[20][8], 138u);
}

}  // namespace
}  // namespace arv::test
