// The VE learn display's painting and live redraw: the frame, heading, view title and rows at
// their places, the highlighted breakpoint and its colour, the notes and the rpm / map lines.
#include <gtest/gtest.h>

#include "ve_learn_display_fixture.h"

namespace arv::test::velearn_display {
namespace {

constexpr Rgb kGreen{20, 220, 10};
constexpr Rgb kYellow{255, 255, 0};
constexpr Rgb kBlack{20, 20, 20};
constexpr Rgb kGrey{220, 220, 220};

TEST_F(VeLearnDisplayTest, paintWritesHeadingTitleAndEveryRowOfTheOriginalTable) {
  ve.originalVe[1][1] = 128;  // 50 %
  ve.originalVe[1][2] = 255;  // 99.6 % rounds to 100
  ve.originalVe[32][14] = 1;  // 0.39 % rounds to 0
  ve.originalVe[32][13] = 2;  // 0.78 % rounds to 1
  clearVeLearn(ve);
  paint();

  const auto heading = canvas().textAt(160, 54);
  ASSERT_TRUE(heading);
  EXPECT_EQ(heading->text, "RPM/MAP 20  25  30  35  40  45  50  55  60  65  70  80  90 100 ");
  EXPECT_EQ(heading->font, FontId::Fixed);
  EXPECT_EQ(heading->colour, kBlack);
  EXPECT_EQ(heading->background, kGrey);
  EXPECT_EQ(heading->backgroundMode, BackgroundMode::Opaque);

  const auto title = canvas().textAt(271, 32);
  ASSERT_TRUE(title);
  EXPECT_EQ(title->text, " Original BIN Values in Percent   ");

  std::string first = rowStart(400) + cell(50) + cell(100);
  for (int j = 3; j <= 14; ++j) first += cell(0);
  EXPECT_EQ(rowText(1), first);
  std::string last = rowStart(6375);
  for (int j = 1; j <= 12; ++j) last += cell(0);
  EXPECT_EQ(rowText(32), last + cell(1) + cell(0));
  EXPECT_EQ(rowText(22).substr(0, 7), rowStart(3000));
  // The standard table has 32 rows: nothing below 6375 RPM.
  EXPECT_FALSE(canvas().textAt(160, 13 * 33 + 60));
  EXPECT_EQ(canvas().texts().size(), 2u + 32u + 2u);  // heading, title, rows, rpm and map
}

TEST_F(VeLearnDisplayTest, extendedTableShowsThirtyFiveRowsWithTheTopRowsRpm) {
  ve.extendedRpmTable = true;
  for (VeGrid* grid : {&ve.originalVe, &ve.learnedVe, &ve.veCorrection}) (*grid)[32][0] = 6500;
  paint();
  EXPECT_EQ(rowText(32).substr(0, 7), rowStart(6500));
  EXPECT_EQ(rowText(35).substr(0, 7), rowStart(8000));
  EXPECT_FALSE(canvas().textAt(160, 13 * 36 + 60));
}

TEST_F(VeLearnDisplayTest, paintDrawsTheChamferedBorderInTextBlack) {
  paint();
  // The outline's corners are cut: the corner pixel stays grey, its neighbours are black.
  EXPECT_EQ(canvas().pixel(150, 50), kGrey);
  EXPECT_EQ(canvas().pixel(152, 50), kBlack);
  EXPECT_EQ(canvas().pixel(150, 52), kBlack);
  EXPECT_EQ(canvas().pixel(400, 50), kBlack);
  EXPECT_EQ(canvas().pixel(664, 520), kBlack);  // below the rows, which are wider here
  EXPECT_EQ(canvas().pixel(400, 538), kBlack);
  EXPECT_EQ(canvas().pixel(150, 300), kBlack);
  EXPECT_EQ(canvas().pixel(664, 538), kGrey);
  for (const LineRecord& line : canvas().lines()) EXPECT_EQ(line.pen, (Pen{kBlack, 1}));
}

TEST_F(VeLearnDisplayTest, highlightFillsTheNearestBreakpointAndRewritesItsValue) {
  struct Case {
    bool accepted;
    Rgb colour;
  };
  for (const Case c : {Case{true, kGreen}, Case{false, kYellow}}) {
    SCOPED_TRACE(c.accepted);
    ve.originalVe[22][9] = 192;  // 3000 RPM, 60 kPa: 75 %
    clearVeLearn(ve);
    ve.fineRow = 102;    // 2950 RPM
    ve.fineColumn = 42;  // 62 kPa
    ve.engineRunning = true;
    ve.sampleAccepted = c.accepted;
    state.engineRunning = true;
    paint();
    const Rect cellRect{32 * 9 + 181, 13 * 22 + 61, 32 * 9 + 210, 13 * 22 + 76};
    ASSERT_FALSE(canvas().fills().empty());
    EXPECT_EQ(canvas().fills().back().rect, cellRect);
    EXPECT_EQ(canvas().fills().back().colour, c.colour);
    const auto text = canvas().textAt(cellRect.left + 3, cellRect.top - 1);
    ASSERT_TRUE(text);
    EXPECT_EQ(text->text, cell(75));
    EXPECT_EQ(text->backgroundMode, BackgroundMode::Transparent);
    EXPECT_EQ(canvas().pixel(cellRect.left + 1, cellRect.bottom - 2), c.colour);
  }
}

TEST_F(VeLearnDisplayTest, noHighlightOnceTheProgramsEngineLatchHasDropped) {
  ve.fineRow = 102;
  ve.fineColumn = 42;
  ve.engineRunning = true;      // the state's latch of its latest frame
  state.engineRunning = false;  // playback stopped since
  paint();
  EXPECT_TRUE(canvas().fills().empty());
  EXPECT_FALSE(canvas().textAt(32 * 9 + 184, 13 * 22 + 60));
}

TEST_F(VeLearnDisplayTest, notesAppearAtTheirPlaces) {
  ve.blmWarning = true;
  ve.originalVe[22][9] = 240;
  clearVeLearn(ve);  // also drops the warning: set it again below
  ve.blmWarning = true;
  ve.veCorrection[22][9] = 144;  // kept by the rebuild: no samples
  // Enough samples around 3000 RPM / 60 kPa for a correction of 144: 240 x 144 / 128 = 270.
  for (int r = 98; r <= 106; ++r) {
    for (int c = 38; c <= 42; ++c) {
      ve.learnAverage.at(r, c) = 200;
      ve.learnCount.at(r, c) = 5;
    }
  }
  ve.engineSpeed = 2950;
  ve.roundedMap = 62;
  paint();
  const auto warning = canvas().textAt(160, 537);
  ASSERT_TRUE(warning);
  EXPECT_EQ(warning->text, "BLM not at 128 while in WB learn mode. Force open loop mode.");
  ASSERT_TRUE(canvas().textAt(674, 294));
  EXPECT_EQ(canvas().textAt(674, 294)->text, "Overflow on VE:");
  ASSERT_TRUE(canvas().textAt(699, 314));
  EXPECT_EQ(canvas().textAt(699, 314)->text, "3000 RPM   ");
  ASSERT_TRUE(canvas().textAt(699, 330));
  EXPECT_EQ(canvas().textAt(699, 330)->text, "60 KPa   ");
  ASSERT_TRUE(canvas().textAt(50, 410));
  EXPECT_EQ(canvas().textAt(50, 410)->text, "rpm: 2950  ");
  ASSERT_TRUE(canvas().textAt(50, 429));
  EXPECT_EQ(canvas().textAt(50, 429)->text, "map:   62  ");
}

TEST_F(VeLearnDisplayTest, liveRedrawAfterAFrameShowsItsBreakpointAndValues) {
  state.engineRunning = true;
  const Payload frame = Payload().running().rpm(2950).mapByte(134);  // 61.875 kPa
  module.frame(frame.data(), true);
  ASSERT_EQ(surface.drawings(), 1);
  // Learning is off: the frame gives no sample, so the breakpoint is yellow.
  const Rect cellRect{32 * 9 + 181, 13 * 22 + 61, 32 * 9 + 210, 13 * 22 + 76};
  EXPECT_EQ(canvas().pixel(cellRect.left + 1, cellRect.top + 1), kYellow);
  ASSERT_TRUE(canvas().textAt(50, 410));
  EXPECT_EQ(canvas().textAt(50, 410)->text, "rpm: 2950  ");
  EXPECT_EQ(canvas().textAt(50, 429)->text, "map:   62  ");
  EXPECT_EQ(rowText(1).substr(0, 7), rowStart(400));
  // The panel values come first, in the system font.
  ASSERT_FALSE(canvas().texts().empty());
  EXPECT_EQ(canvas().texts().front().font, FontId::System);
  // The border belongs to the paint only.
  EXPECT_EQ(canvas().pixel(400, 50), kGrey);
}

}  // namespace
}  // namespace arv::test::velearn_display
