// The spark knock display painted and live-redrawn on a recording canvas: the table of a known
// map on its character grid, the four statistics, the boost headings, the highlighted cell and
// its colours, and the frame with its tabs.
#include <gtest/gtest.h>

#include <string>

#include "knock_display_fixture.h"

namespace arv {
namespace {

using test::centreOf;
using test::Payload;
using test::tableRow;

constexpr int kRowPitch = 13;
constexpr int kStandardRowX = 180;
constexpr int kBoostRowX = 194;
int rowY(int row) { return kRowPitch * row + 120; }

// 2500 RPM at 85 kPa: the Standard cell of the 2800 row (12) and the 85 kPa column (9).
Payload standardKnockFrame() { return Payload().rpm(2500).mapByte(208).retard(40); }
// 4000 RPM with a 3-bar sensor reading 250 kPa and the boost byte set: Boost row 11, column 9.
Payload boostKnockFrame() {
  return Payload().rpm(4000).sensorBars(3).rawMap(202).boostByte(1).retard(40);
}

class KnockDisplayPaint : public test::KnockDisplayFixture {};

TEST_F(KnockDisplayPaint, averageTableShowsTheKnownMapOnItsColumnGrid) {
  knock(standardKnockFrame(), 126);
  knock(standardKnockFrame(), 126);
  knock(Payload().rpm(400).mapByte(0), 63);  // no retard: Counts only
  repaint();

  const auto title = canvas().textAt(270, 50);
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->text, "Average Spark Retard in Degrees");
  EXPECT_EQ(title->font, FontId::Fixed);
  EXPECT_EQ(title->colour, kTextBlack);
  EXPECT_EQ(title->background, kPanelGrey);
  EXPECT_EQ(title->backgroundMode, BackgroundMode::Opaque);

  EXPECT_EQ(gridLine(172, 110), "RPM/MAP 20  30  40  50  60  70  75  80  85  90  95 100");
  EXPECT_EQ(gridLine(kStandardRowX, rowY(12)), tableRow(2800, 12, {{9, 7}}));
  EXPECT_EQ(gridLine(kStandardRowX, rowY(1)), tableRow(400, 12));
  EXPECT_EQ(gridLine(kStandardRowX, rowY(21)), tableRow(6375, 12));
  EXPECT_EQ(textAt(kStandardRowX, rowY(22)), "<none>");
  EXPECT_EQ(textAt(50, 410), "rpm:  400  ");
  EXPECT_EQ(textAt(50, 429), "map:   20  ");
}

TEST_F(KnockDisplayPaint, eachStatisticShowsItsValuesUnderItsTitle) {
  // Two knock frames of two events each with 7.03 degrees of retard (753 stored).
  knock(standardKnockFrame(), 126);
  knock(standardKnockFrame(), 126);
  struct Case {
    KnockView view;
    const char* title;
    int shown;
  };
  const Case cases[] = {
      {KnockView::Average, "Average Spark Retard in Degrees", 7},
      {KnockView::Peak, " Peak Spark Retard in Degrees  ", 7},
      {KnockView::Total, " Total Spark Retard in Degrees ", 15},
      {KnockView::Counts, "     Total Knock in Counts     ", 4},
  };
  for (const Case& c : cases) {
    setKnockView(map, c.view);
    repaint();
    EXPECT_EQ(textAt(270, 50), c.title);
    EXPECT_EQ(gridLine(kStandardRowX, rowY(12)), tableRow(2800, 12, {{9, c.shown}})) << c.title;
  }
}

TEST_F(KnockDisplayPaint, valuesKeepToTheHighlightsColumnsWhateverTheFontsWidth) {
  // The recording canvas's FixedFont is 10 pixels wide, not the 8 the table is laid out for.
  knock(standardKnockFrame(), 126);
  state.engineRunning.store(false);
  repaint();
  const int valueX = 32 * 9 + 193 + 3 + 2 * kKnockCharacterPitch;  // "  7 " in the 85 column
  const auto seen = canvas().textCovering(valueX + 1, rowY(12) + 8);
  ASSERT_TRUE(seen.has_value());
  EXPECT_EQ(seen->text, "7");
  EXPECT_EQ(seen->at.x, valueX);
  for (const test::TextRecord& t : canvas().texts()) {
    if (t.font != FontId::Fixed || t.at.y < 110 || t.at.y > rowY(21)) continue;
    EXPECT_GT(t.at.x, kKnockFrame.left) << t.text;
    EXPECT_LT(t.at.x + kKnockCharacterPitch * static_cast<int>(t.text.size()), kKnockFrame.right)
        << t.text;
  }
}

TEST_F(KnockDisplayPaint, boostSetIsHeadedByTheSensorsPressures) {
  setBoostView(map, KnockSet::Boost);
  struct Case {
    int bars;
    const char* heading;
  };
  const Case cases[] = {
      {2, "RPM/MAP 100 110 120 130 140 150 160 170 180 190 200"},
      {3, "RPM/MAP 100 120 140 160 180 200 220 240 260 280 300"},
  };
  for (const Case& c : cases) {
    frame(Payload().rpm(4000).sensorBars(c.bars), 0);
    repaint();
    EXPECT_EQ(gridLine(178, 110), c.heading);
    EXPECT_EQ(gridLine(kBoostRowX, rowY(1)), tableRow(0, 11));
    EXPECT_EQ(gridLine(kBoostRowX, rowY(17)), tableRow(6375, 11));
    EXPECT_EQ(textAt(kBoostRowX, rowY(18)), "<none>");
  }
  knock(boostKnockFrame(), 126);
  repaint();
  EXPECT_EQ(gridLine(kBoostRowX, rowY(11)), tableRow(4000, 11, {{9, 7}}));
  EXPECT_EQ(textAt(50, 429), "map:  250  ");
}

TEST_F(KnockDisplayPaint, currentCellIsGreenInTheSetTheEngineWorksInAndYellowInTheOther) {
  // At 4000 RPM: the Standard 4000 row (15), the Boost 4000 row (11); both in column 9.
  const Rect standardCell{32 * 9 + 193, 13 * 15 + 121, 32 * 9 + 222, 13 * 15 + 136};
  const Rect boostCell{32 * 9 + 207, 13 * 11 + 121, 32 * 9 + 236, 13 * 11 + 136};
  struct Case {
    bool boostFrame;
    KnockSet shown;
    Rect cell;
    Rgb colour;
  };
  const Case cases[] = {
      {false, KnockSet::Standard, standardCell, kKnockCellGreen},
      {true, KnockSet::Standard, standardCell, kKnockCellYellow},
      {true, KnockSet::Boost, boostCell, kKnockCellGreen},
      {false, KnockSet::Boost, boostCell, kKnockCellYellow},
  };
  for (const Case& c : cases) {
    // Both sets place their cell in every running frame; the boost byte picks the set used.
    frame(boostKnockFrame().mapByte(208).boostByte(c.boostFrame ? 1 : 0), 0);
    setBoostView(map, c.shown);
    repaint();
    const Rect& r = c.cell;
    EXPECT_EQ(canvas().countPixels(c.colour, r), (r.right - r.left) * (r.bottom - r.top));
    EXPECT_EQ(canvas().pixel(r.left - 1, r.top), kPanelGrey);
    EXPECT_EQ(canvas().pixel(r.right, r.bottom - 1), kPanelGrey);
    // The cell's value is written again over the colour, without hiding it.
    const auto rewritten = canvas().textsAt(r.left + 3 + 16, r.top - 1);
    ASSERT_FALSE(rewritten.empty());
    EXPECT_EQ(rewritten.back().text, ".");
    EXPECT_EQ(rewritten.back().backgroundMode, BackgroundMode::Transparent);
    EXPECT_EQ(canvas().texts().back().at, rewritten.back().at);
  }
}

TEST_F(KnockDisplayPaint, noCellIsHighlightedWhileTheEngineIsNotRunning) {
  knock(standardKnockFrame(), 126);
  state.engineRunning.store(false);  // the latch dropped, as when playback stops
  repaint();
  const Rect table{166, 106, 628, 424};
  EXPECT_EQ(canvas().countPixels(kKnockCellGreen, table), 0);
  EXPECT_EQ(canvas().countPixels(kKnockCellYellow, table), 0);
  EXPECT_EQ(gridLine(kStandardRowX, rowY(12)), tableRow(2800, 12, {{9, 7}}));
}

TEST_F(KnockDisplayPaint, liveRedrawMovesTheHighlightAndDrawsThePanelValues) {
  repaint();
  const int before = surface.drawings();
  state.runtime.store(3725);
  frame(standardKnockFrame(), 0);
  EXPECT_EQ(surface.drawings(), before + 1);
  EXPECT_EQ(textAt(140, 10), "  01:02:05");
  const Rect first{32 * 9 + 193, 13 * 12 + 121, 32 * 9 + 222, 13 * 12 + 136};
  EXPECT_EQ(canvas().pixel(centreOf(first).x, centreOf(first).y), kKnockCellGreen);

  frame(Payload().rpm(1000).mapByte(64), 0);  // 40 kPa: the 1000 row (4), column 3
  const Rect second{32 * 3 + 193, 13 * 4 + 121, 32 * 3 + 222, 13 * 4 + 136};
  EXPECT_EQ(canvas().pixel(centreOf(second).x, centreOf(second).y), kKnockCellGreen);
  EXPECT_EQ(canvas().countPixels(kKnockCellGreen, first), 0);
  EXPECT_EQ(textAt(50, 410), "rpm: 1000  ");
  EXPECT_EQ(textAt(50, 429), "map:   40  ");
}

TEST_F(KnockDisplayPaint, inactiveDisplayIsNotRedrawn) {
  const int before = surface.drawings();
  Payload p = standardKnockFrame();
  p.running().knockCounter(0);
  module.frame(p.data(), false);
  EXPECT_EQ(surface.drawings(), before);
}

TEST_F(KnockDisplayPaint, frameIsOpenUnderTheTabOfTheSetShown) {
  const Point underStandard{210, 105};
  const Point underBoost{300, 105};
  struct Case {
    KnockSet shown;
    Point open;
    Point closed;
  };
  for (const Case& c : {Case{KnockSet::Standard, underStandard, underBoost},
                        Case{KnockSet::Boost, underBoost, underStandard}}) {
    setBoostView(map, c.shown);
    repaint();
    EXPECT_EQ(canvas().pixel(c.open.x, c.open.y), kPanelGrey);
    EXPECT_EQ(canvas().pixel(c.closed.x, c.closed.y), kTextBlack);
    // Both tabs stand on the frame; their top corners and the frame's far ones are chamfered.
    EXPECT_EQ(canvas().pixel(210, 77), kTextBlack);
    EXPECT_EQ(canvas().pixel(300, 77), kTextBlack);
    EXPECT_EQ(canvas().pixel(255, 90), kTextBlack);
    EXPECT_EQ(canvas().pixel(165, 77), kPanelGrey);
    EXPECT_EQ(canvas().pixel(167, 79), kTextBlack);
    EXPECT_EQ(canvas().pixel(628, 424), kPanelGrey);
    EXPECT_EQ(canvas().pixel(627, 423), kTextBlack);
    EXPECT_EQ(canvas().pixel(628, 300), kTextBlack);
    EXPECT_EQ(canvas().pixel(400, 424), kTextBlack);
  }
  // Without the tab buttons the tabs carry their words.
  EXPECT_EQ(textAt(175, 83), "Standard");
  EXPECT_EQ(textAt(277, 83), "Boost");
  EXPECT_EQ(canvas().textAt(175, 83)->font, FontId::System);
}

}  // namespace
}  // namespace arv
