// The knock map: knock events from the counter, retard storage, the cells a frame falls into,
// the Boost set, limits, clearing and the table texts.
#include "stats/knock_map.h"

#include <gtest/gtest.h>

#include "stats/knock_table.h"
#include "support/dispatch_payloads.h"

namespace arv {
namespace {

using test::Payload;

// Feeds made-up engine frames through knockFrame and checks what lands in the grids, in the shared
// event total and in the texts that knockMapTexts builds. Knock is the step from the previous
// frame's counter, so a test first sends one frame to set the starting counter and records knock
// with the next. Grid cells hold hundredths, and row 0 and column 0 hold the axis values, so data
// starts at index 1. The view and set setters change only what the texts show.
constexpr int kMap72 = 166;  // byte 38 giving 71.875 kPa, rounded 72
constexpr int kMap73 = 170;  // 73.125 kPa

// GoogleTest builds a new fixture object for each test, so counters, cells and the chosen view do
// not carry over from one test to the next.
class KnockMapTest : public ::testing::Test {
 protected:
  // A running frame at 3200 RPM, 90 kPa, counter and retard as given.
  static Payload knockAt(int counter, int retard = 40) {
    return Payload().running().rpm(3200).mapByte(224).knockCounter(counter).retard(retard);
  }
  // Decodes the payload and passes it on as one frame with a frame skip of 3. The result tells
  // whether a redraw is due.
  bool feed(const Payload& p, bool running = true, bool active = false) {
    return knockFrame(map_, decodeEngineValues(p.data(), {}), active, running, 3);
  }
  uint32_t standard(KnockView view, int row, int column) const {
    return map_.standard.grid(view).cell[row][column];
  }

  // Must stay declared before map_: members are built in order of declaration, and map_ is
  // constructed from this total, which frames raise and clearKnockMap zeroes.
  std::atomic<uint16_t> total_{0};
  KnockMap map_{total_};
};

TEST(KnockEvents, counterStepsDividedBy63AndWrapsCounted) {
  struct Case {
    uint16_t previous, counter;
    int events;
  };
  // The step is divided by 63 and the fraction dropped, so 65535 gives 1040. A counter below the
  // previous one is taken as a wrap, with a step of 65535 - previous + counter.
  const Case cases[] = {
      {1000, 1062, 0},                  // a step of 62 records nothing
      {1000, 1126, 2},                  // 126 is two events
      {1000, 1000, 0},  {65530, 5, 0},  // a wrap: 65535 - 65530 + 5 = 10
      {65500, 100, 2},                  // a wrap: 35 + 100 = 135
      {0, 65535, 1040},                 // the largest step
  };
  for (const Case& c : cases) {
    EXPECT_EQ(knockEvents(c.previous, c.counter), c.events) << c.previous << " -> " << c.counter;
  }
}

TEST_F(KnockMapTest, theFirstCounterAfterASourceChangeOnlyBecomesThePreviousOne) {
  feed(knockAt(568), false);
  // Without this call, 568 to 64000 would read as a step of 63432 and record 1006 events.
  knockSourceChanged(map_);
  feed(knockAt(64000));  // another stream: not a step of this one
  EXPECT_EQ(total_.load(), 0);
  feed(knockAt(64126));  // inside the new stream again
  EXPECT_EQ(total_.load(), 2);
  knockSourceChanged(map_);
  feed(knockAt(100), false);  // a stopped engine takes the counter just the same
  feed(knockAt(226));
  EXPECT_EQ(total_.load(), 4);
  feed(knockAt(65500));
  feed(knockAt(100));                      // a true wrap inside one stream: 35 + 100 = 2 events
  EXPECT_EQ(total_.load(), 4 + 1036 + 2);  // 65274 / 63, then the wrap
}

TEST_F(KnockMapTest, knockFrameCountsEventsAndRetardInTheCell) {
  feed(knockAt(1000), false);
  feed(knockAt(1126));  // 2 events, retard byte 40 = 7.03 degrees
  const KnockCell at = map_.standardCell;
  EXPECT_EQ(at.row, 13);     // 3200 RPM
  EXPECT_EQ(at.column, 10);  // 90 kPa
  // Each event adds 100 to Counts, but the retard is added to Total once per frame: two events
  // here still give 753.
  EXPECT_EQ(standard(KnockView::Counts, at.row, at.column), 200u);
  EXPECT_EQ(standard(KnockView::Average, at.row, at.column), 753u);  // trunc(703.125) + 50
  EXPECT_EQ(standard(KnockView::Peak, at.row, at.column), 753u);
  EXPECT_EQ(standard(KnockView::Total, at.row, at.column), 753u);
  EXPECT_EQ(total_.load(), 2);

  feed(knockAt(1126 + 63));
  EXPECT_EQ(standard(KnockView::Average, at.row, at.column), 753u);
  EXPECT_EQ(standard(KnockView::Total, at.row, at.column), 1506u);
  EXPECT_EQ(standard(KnockView::Counts, at.row, at.column), 300u);
  EXPECT_EQ(total_.load(), 3);
}

// The stored retard is the truncated hundredths of a degree plus 50. The extra half degree makes
// the whole-degree text round to the nearest: 3.52 degrees is kept as 401 and prints as 4.
TEST_F(KnockMapTest, averageHalvesTowardsTheNewRetardAndPeakKeepsTheHighest) {
  feed(knockAt(0));
  feed(knockAt(63, 40));   // 753
  feed(knockAt(126, 20));  // trunc(351.5625) + 50 = 401
  const KnockCell at = map_.standardCell;
  // 577. This is a repeated halving, not a mean over all events, so the latest frame weighs as
  // much as everything before it.
  EXPECT_EQ(standard(KnockView::Average, at.row, at.column), (753u + 401u) / 2);
  EXPECT_EQ(standard(KnockView::Peak, at.row, at.column), 753u);
  EXPECT_EQ(standard(KnockView::Total, at.row, at.column), 1154u);
}

// A retard of 0 must be left out altogether; otherwise the added 50 would show up in Average and
// Total.
TEST_F(KnockMapTest, knockWithoutRetardAddsToCountsOnly) {
  feed(knockAt(0, 0));
  feed(knockAt(63, 0));
  const KnockCell at = map_.standardCell;
  EXPECT_EQ(standard(KnockView::Counts, at.row, at.column), 100u);
  EXPECT_EQ(standard(KnockView::Average, at.row, at.column), 0u);
  EXPECT_EQ(standard(KnockView::Total, at.row, at.column), 0u);
}

TEST_F(KnockMapTest, stoppedEngineTracksTheCounterButRecordsNothing) {
  feed(knockAt(0), false);
  feed(knockAt(6300), false);
  EXPECT_EQ(total_.load(), 0);
  // If stopped frames did not move the previous counter on, this step would be 6363 and give 101
  // events.
  feed(knockAt(6363));  // only the step since the last stopped frame counts
  EXPECT_EQ(total_.load(), 1);
  EXPECT_EQ(standard(KnockView::Counts, map_.standardCell.row, map_.standardCell.column), 100u);
}

// Counts gain 1000 a frame and would reach 30000 without the limit. Total gains 4532 a frame and
// meets the limit in the sixth. Peak holds the highest single value, so it stays at 4532.
TEST_F(KnockMapTest, everyCellStopsAt25500) {
  feed(knockAt(0, 255));
  for (int i = 1; i <= 30; ++i) feed(knockAt(i * 630, 255));  // 10 events a frame
  const KnockCell at = map_.standardCell;
  EXPECT_EQ(standard(KnockView::Counts, at.row, at.column), kKnockCellLimit);
  EXPECT_EQ(standard(KnockView::Total, at.row, at.column), kKnockCellLimit);
  EXPECT_EQ(standard(KnockView::Peak, at.row, at.column), 4482u + 50u);
  setKnockView(map_, KnockView::Counts);
  const KnockMapTexts t = knockMapTexts(map_);
  // The text rows leave out the heading, so grid row r is text row r - 1. The limit of 25500
  // prints as 255, which still fits a four-character column.
  EXPECT_NE(t.rows[static_cast<size_t>(at.row - 1)].text.find("255 "), std::string::npos);
}

TEST(KnockCells, standardCellsAtTheAxisBoundaries) {
  struct Case {
    int rpm, map, row, column;
  };
  // RPM does not go to the nearest row: 2500 lands in the 2800 row although 2400 is closer.
  // Pressure does go to the nearest column, with 72 and 73 on either side of the 72.5 midpoint.
  // Values beyond an axis end use its first or last cell.
  const Case cases[] = {
      {2500, 72, 12, 6},                   // the 2800 row; 72 kPa in the 70 column
      {2475, 73, 11, 7},                   // the 2400 row; 73 kPa in the 75 column
      {400, 20, 1, 1},     {0, 20, 1, 1},  // below 400 RPM counts as 400
      {6375, 100, 21, 12}, {9000, 100, 21, 12}, {2599, 64, 12, 5}, {4500, 90, 16, 10},
  };
  for (const Case& c : cases) {
    const KnockCell cell = standardKnockCell(c.rpm, c.map);
    EXPECT_EQ(cell.row, c.row) << c.rpm << " RPM";
    EXPECT_EQ(cell.column, c.column) << c.map << " kPa";
  }
}

TEST_F(KnockMapTest, mapRoundingDecidesTheColumn) {
  feed(Payload().running().rpm(2500).mapByte(kMap72));
  EXPECT_EQ(map_.standardCell.row, 12);
  EXPECT_EQ(map_.standardCell.column, 6);
  feed(Payload().running().rpm(2475).mapByte(kMap73));
  EXPECT_EQ(map_.standardCell.row, 11);
  EXPECT_EQ(map_.standardCell.column, 7);
}

TEST_F(KnockMapTest, threeBarBoostGoesToTheBoostSetWithDoubledHeading) {
  // 3-bar raw 202: 250.3 kPa absolute, 150 kPa of boost.
  Payload boost = Payload().running().rpm(3200).sensorBars(3).rawMap(202).boostByte(50);
  feed(boost.knockCounter(0));
  feed(boost.knockCounter(63));
  EXPECT_TRUE(map_.inBoost);
  EXPECT_EQ(map_.boostKpa, 150);
  EXPECT_EQ(map_.shownMap, 250);
  // 250 kPa lies halfway between the 240 and 260 headings and goes to the upper one.
  EXPECT_EQ(map_.boostCell.column, 9);
  EXPECT_EQ(map_.boostCell.row, 9);  // (128 + 8) / 16 + 1
  EXPECT_EQ(map_.boost.counts.cell[9][9], 100u);
  // The axis stored in the grid stays 100 + 8 * 10 = 180 for this column. Only the heading text
  // doubles the part above 100, which gives 260.
  EXPECT_EQ(map_.boost.counts.cell[0][9], 180u);
  EXPECT_EQ(standard(KnockView::Counts, map_.standardCell.row, map_.standardCell.column), 0u);

  setBoostView(map_, KnockSet::Boost);
  const KnockMapTexts t = knockMapTexts(map_);
  EXPECT_EQ(t.heading.text, "RPM/MAP 100 120 140 160 180 200 220 240 260 280 300 ");
  EXPECT_EQ(t.heading.x, 178);
  EXPECT_EQ(t.rows.size(), 17u);
  EXPECT_EQ(t.map.text, "map:  250  ");
}

TEST_F(KnockMapTest, twoBarBoostOf45KpaFallsInColumn6) {
  Payload boost = Payload().running().rpm(3200).sensorBars(2).rawMap(178).boostByte(20);
  feed(boost.knockCounter(0));
  feed(boost.knockCounter(63));
  EXPECT_EQ(map_.boostKpa, 45);
  // 145 kPa is halfway between the 140 and 150 headings and goes up. With a 2-bar sensor the
  // headings are 10 kPa apart.
  EXPECT_EQ(map_.boostCell.column, 6);
  EXPECT_EQ(map_.boost.counts.cell[map_.boostCell.row][6], 100u);
  setBoostView(map_, KnockSet::Boost);
  // Skips the eight characters of the RPM/MAP label and takes six columns of four characters each.
  EXPECT_EQ(knockMapTexts(map_).heading.text.substr(8, 24), "100 110 120 130 140 150 ");
}

// The sensor type outweighs the full-scale raw pressure and the boost byte of 200. The ten events
// still reach the total.
TEST_F(KnockMapTest, oneBarSensorNeverRecordsInTheBoostSet) {
  Payload p = Payload().running().rpm(3200).sensorBars(1).rawMap(255).boostByte(200);
  feed(p.knockCounter(0));
  feed(p.knockCounter(630));
  EXPECT_FALSE(map_.inBoost);
  EXPECT_EQ(map_.boostKpa, 0);
  for (int r = 1; r < map_.boost.counts.rows; ++r) {
    for (int c = 1; c < map_.boost.counts.columns; ++c) EXPECT_EQ(map_.boost.counts.cell[r][c], 0u);
  }
  EXPECT_EQ(total_.load(), 10);
}

// A sensor above 1 bar is not enough for the Boost set: the boost byte must be nonzero too. The
// same raw value of 178 counted as 45 kPa of boost in the 2-bar test.
TEST_F(KnockMapTest, boostByteZeroKeepsATwoBarFrameInTheStandardSet) {
  Payload p = Payload().running().rpm(3200).sensorBars(2).rawMap(178).mapByte(224);
  feed(p.knockCounter(0));
  feed(p.knockCounter(63));
  EXPECT_FALSE(map_.inBoost);
  EXPECT_EQ(standard(KnockView::Counts, map_.standardCell.row, map_.standardCell.column), 100u);
}

TEST_F(KnockMapTest, clearKnockMapEmptiesDataKeepsAxesAndZeroesTheTotal) {
  feed(knockAt(0));
  feed(knockAt(630));
  clearKnockMap(map_);
  EXPECT_EQ(total_.load(), 0);
  EXPECT_EQ(standard(KnockView::Counts, 13, 10), 0u);
  EXPECT_EQ(standard(KnockView::Counts, 13, 0), 3200u);
  EXPECT_EQ(standard(KnockView::Counts, 0, 10), 90u);
  // The step is 693 - 630 = 63, one event. Had the clear set the previous counter to 0, this frame
  // would record 11.
  feed(knockAt(693));  // the counter is still followed after a clear
  EXPECT_EQ(total_.load(), 1);
}

TEST_F(KnockMapTest, redrawIsDueOnlyForTheActiveDisplayAfterTheFrameSkip) {
  const EngineValues frame = decodeEngineValues(knockAt(0).data(), {});
  int due = 0;
  for (int i = 0; i < 12; ++i) due += knockFrame(map_, frame, true, true, 3) ? 1 : 0;
  // With a skip of 3, one frame in four asks for a redraw.
  EXPECT_EQ(due, 3);
  for (int i = 0; i < 12; ++i) EXPECT_FALSE(knockFrame(map_, frame, false, true, 3));
}

TEST_F(KnockMapTest, tableTextsOfTheStandardSet) {
  feed(knockAt(0));
  feed(knockAt(126, 40));
  KnockMapTexts t = knockMapTexts(map_);
  EXPECT_EQ(t.title.text, "Average Spark Retard in Degrees");
  EXPECT_EQ(t.title.x, 270);
  EXPECT_EQ(t.heading.text, "RPM/MAP 20  30  40  50  60  70  75  80  85  90  95 100 ");
  EXPECT_EQ(t.heading.x, 172);
  ASSERT_EQ(t.rows.size(), 21u);
  // Each row text is a six-character RPM label followed by four characters per column, and an
  // empty cell prints as a dot.
  EXPECT_EQ(t.rows[0].text, " 400    .   .   .   .   .   .   .   .   .   .   .   . ");
  EXPECT_EQ(t.rows[0].y, 133);
  EXPECT_EQ(t.rows[12].text, "3200    .   .   .   .   .   .   .   .   .   7   .   . ");
  EXPECT_EQ(t.rows[20].text.substr(0, 6), "6375  ");
  EXPECT_EQ(t.rpm.text, "rpm: 3200  ");
  EXPECT_EQ(t.map.text, "map:   90  ");

  ASSERT_TRUE(t.highlight.has_value());
  // Cells are 32 pixels apart across and 13 down, so column 10 starts at x = 513 and its text 3
  // pixels further right.
  EXPECT_EQ(t.highlight->cell, (Rect{32 * 10 + 193, 13 * 13 + 121, 32 * 10 + 222, 13 * 13 + 136}));
  EXPECT_EQ(t.highlight->colour, kKnockCellGreen);
  EXPECT_EQ(t.highlight->text.text, "  7 ");
  EXPECT_EQ(t.highlight->text.x, 32 * 10 + 196);

  setKnockView(map_, KnockView::Counts);
  t = knockMapTexts(map_);
  EXPECT_EQ(t.title.text, "     Total Knock in Counts     ");
  // Column 10 begins at character 6 + 9 * 4 = 42.
  EXPECT_EQ(t.rows[12].text.substr(42, 4), "  2 ");
}

// Green means that the set shown is the one the engine is running in. The highlight needs a
// running frame but no knock.
TEST_F(KnockMapTest, highlightIsYellowInTheOtherSetAndAbsentWhileStopped) {
  feed(Payload().running().rpm(3200).sensorBars(3).rawMap(202).boostByte(50));
  KnockMapTexts t = knockMapTexts(map_);  // the Standard set shown, the engine in boost
  ASSERT_TRUE(t.highlight.has_value());
  EXPECT_EQ(t.highlight->colour, kKnockCellYellow);
  setBoostView(map_, KnockSet::Boost);
  t = knockMapTexts(map_);
  EXPECT_EQ(t.highlight->colour, kKnockCellGreen);
  EXPECT_EQ(t.highlight->cell.left, 32 * 9 + 207);

  feed(Payload().rpm(3200), false);
  EXPECT_FALSE(knockMapTexts(map_).highlight.has_value());
}

// The titles are padded with spaces to 31 characters, so the spaces are part of what is compared.
TEST(KnockTitles, oneTitlePerView) {
  EXPECT_STREQ(knockTitle(KnockView::Peak), " Peak Spark Retard in Degrees  ");
  EXPECT_STREQ(knockTitle(KnockView::Total), " Total Spark Retard in Degrees ");
}

}  // namespace
}  // namespace arv
