// The trip display's number displays: the glyph tables, digit limits, leading blanks, redrawing
// only changed digits, and the distance's move to whole units.
#include "stats/trip_digits.h"

#include <gtest/gtest.h>

namespace arv {
namespace {

// Block characters as code page 437 numbers them: full, upper half and lower half. The expected
// rows below are spelled with these three and spaces.
constexpr char B = '\xDB', U = '\xDF', D = '\xDC';

// Builds a row cell by cell, since the constants above cannot be spliced into a string literal.
std::string s(std::initializer_list<char> chars) { return std::string(chars); }

TEST(DigitGlyphs, tablesHoldTheBlockCharacters) {
  EXPECT_EQ(BigDigitGlyphs[7].lines, 7);
  // Big digits are seven columns by seven rows, so line(6) is the bottom row. Small digits are
  // four by four.
  EXPECT_EQ(BigDigitGlyphs[7].line(0), std::string(7, B));
  EXPECT_EQ(BigDigitGlyphs[7].line(1), s({U, ' ', ' ', ' ', ' ', B, B}));
  EXPECT_EQ(BigDigitGlyphs[1].line(6), s({' ', ' ', B, B, B, B, ' '}));
  EXPECT_EQ(SmallDigitGlyphs[4].lines, 4);
  EXPECT_EQ(SmallDigitGlyphs[4].line(2), s({U, U, B, U}));
  EXPECT_EQ(SmallDigitGlyphs[0].line(0), std::string(4, D));
  EXPECT_EQ(kBigPointGlyph.line(6), s({' ', B, B, ' '}));
  // The point's dot sits on the bottom row, level with the foot of the digits, and the top row is
  // blank.
  EXPECT_EQ(kBigPointGlyph.line(0), "    ");
  EXPECT_EQ(kSmallPointGlyph.width, 3);
  EXPECT_EQ(kSmallPointGlyph.line(3), s({D, ' ', ' '}));
  EXPECT_EQ(kBigBlankGlyph.line(3), std::string(7, ' '));
}

TEST(DisplayDigits, eachPlaceIsLimitedSoLargeValuesShowNines) {
  struct Case {
    int value, digits;
    std::array<int, 5> expected;
  };
  // A value too large for its places must not lose its leading digit: 1234 in three places gives
  // 999, not 234. A negative value gives zeros.
  const Case cases[] = {
      {57, 2, {5, 7}},          {1234, 4, {1, 2, 3, 4}}, {1234, 3, {9, 9, 9}},
      {10000, 4, {9, 9, 9, 9}}, {-5, 2, {0, 0}},         {905, 3, {9, 0, 5}},
  };
  for (const Case& c : cases) {
    const std::array<int, 5> got = displayDigits(c.value, c.digits);
    // Only the first c.digits places are compared. The result has five slots whatever the count,
    // and the test asks nothing of the rest.
    for (int i = 0; i < c.digits; ++i)
      EXPECT_EQ(got[static_cast<size_t>(i)], c.expected[static_cast<size_t>(i)]) << c.value;
  }
}

TEST(NumberDisplay, leadingZerosBlankAndOnlyChangedDigitsRedraw) {
  NumberDisplayState instant;
  // A fresh state counts as nothing drawn, so even an unforced first call yields both places. The
  // value 5 is 05, and its leading zero comes out as a blank glyph, which also wipes whatever
  // stood there.
  std::vector<GlyphDraw> d = drawNumber(kInstantLayout, instant, 5, false);
  ASSERT_EQ(d.size(), 2u);
  EXPECT_EQ(d[0], (GlyphDraw{187, 122, &kBigBlankGlyph}));
  EXPECT_EQ(d[1], (GlyphDraw{267, 122, &BigDigitGlyphs[5]}));
  // drawNumber keeps what it drew in the state, so the same value again gives no draws.
  EXPECT_TRUE(drawNumber(kInstantLayout, instant, 5, false).empty());
  // From 5 to 15 the units digit stays 5, so only the tens place goes from blank to 1.
  d = drawNumber(kInstantLayout, instant, 15, false);
  ASSERT_EQ(d.size(), 1u);
  EXPECT_EQ(d[0], (GlyphDraw{187, 122, &BigDigitGlyphs[1]}));
  // Forcing ignores the remembered digits, as is needed when the screen itself has been cleared.
  EXPECT_EQ(drawNumber(kInstantLayout, instant, 15, true).size(), 2u);
}

TEST(NumberDisplay, forcedDrawPutsThePointBetweenItsDigits) {
  NumberDisplayState average;
  // The value counts tenths, so 100 reads 10.0. The draws come in screen order, with the point
  // between the units at 540 and the tenths at 640.
  const std::vector<GlyphDraw> d = drawNumber(kAverageLayout, average, 100, true);
  const std::vector<GlyphDraw> expected = {{460, 122, &BigDigitGlyphs[1]},
                                           {540, 122, &BigDigitGlyphs[0]},
                                           {600, 122, &kBigPointGlyph},
                                           {640, 122, &BigDigitGlyphs[0]}};
  EXPECT_EQ(d, expected);
  // Unforced, the point is never drawn.
  const std::vector<GlyphDraw> change = drawNumber(kAverageLayout, average, 101, false);
  EXPECT_EQ(change, (std::vector<GlyphDraw>{{640, 122, &BigDigitGlyphs[1]}}));
}

TEST(NumberDisplay, fuelBlanksTheFirstTwoDigitsOnlyWhileBothAreZero) {
  NumberDisplayState fuel;
  std::vector<GlyphDraw> d = drawNumber(kFuelLayout, fuel, 5, true);  // 0.05
  // Five digits and the point. The value counts hundredths, so 5 is 000.05: the hundreds and tens
  // go blank, but the units zero stays to give 0.05.
  ASSERT_EQ(d.size(), 6u);
  EXPECT_EQ(d[0].glyph, &kSmallBlankGlyph);
  EXPECT_EQ(d[1].glyph, &kSmallBlankGlyph);
  EXPECT_EQ(d[2], (GlyphDraw{560, 432, &SmallDigitGlyphs[0]}));
  EXPECT_EQ(d[3], (GlyphDraw{600, 432, &kSmallPointGlyph}));
  EXPECT_EQ(d[5], (GlyphDraw{656, 432, &SmallDigitGlyphs[5]}));

  // Blanking the tens for its own zero alone would leave a gap after the 1, so the hundreds digit
  // has to be looked at too.
  d = drawNumber(kFuelLayout, fuel, 10005, true);  // 100.05: the zero tens digit stays
  EXPECT_EQ(d[1], (GlyphDraw{520, 432, &SmallDigitGlyphs[0]}));
}

TEST(NumberDisplay, widebandDrawsItsSmallPointBeforeTheTenths) {
  NumberDisplayState wb;
  // 147 tenths read 14.7. Whole digits are 40 apart, but the tenths follow the point by only 16
  // because the small point is narrower than a digit.
  const std::vector<GlyphDraw> d = drawNumber(kWidebandLayout, wb, 147, true);
  const std::vector<GlyphDraw> expected = {{116, 432, &SmallDigitGlyphs[1]},
                                           {156, 432, &SmallDigitGlyphs[4]},
                                           {196, 432, &kSmallPointGlyph},
                                           {212, 432, &SmallDigitGlyphs[7]}};
  EXPECT_EQ(d, expected);
}

TEST(DistanceDisplay, from10000TenthsItShowsWholeUnitsAndBlanksThePointOnce) {
  TripNumberDisplays displays;
  // This first draw puts the display in its form with a point, so that the next call has a point
  // and a tenths digit to remove.
  drawDistance(displays, 9999, true);                               // 999.9
  std::vector<GlyphDraw> d = drawDistance(displays, 12345, false);  // 1234.5 miles
  // Stops the test here if there are too few draws, since the indexing and begin() + 2 below rely
  // on them.
  ASSERT_GE(d.size(), 3u);
  // The old point at 660 and the old tenths at 700 are erased before any digit is drawn. The last
  // whole-unit digit goes to 680, between them, so blanks drawn later could wipe part of it.
  EXPECT_EQ(d[0].x, 660);
  EXPECT_EQ(d[0].glyph->width, 4);
  EXPECT_EQ(d[0].glyph->line(6), "    ");
  EXPECT_EQ(d[1], (GlyphDraw{700, 302, &kBigBlankGlyph}));
  const std::vector<GlyphDraw> digits(d.begin() + 2, d.end());
  EXPECT_EQ(digits, (std::vector<GlyphDraw>{{440, 302, &BigDigitGlyphs[1]},
                                            {520, 302, &BigDigitGlyphs[2]},
                                            {600, 302, &BigDigitGlyphs[3]},
                                            {680, 302, &BigDigitGlyphs[4]}}));
  EXPECT_FALSE(displays.distanceShowsPoint);

  // Tenths are cut off, not rounded: 12349 still shows 1234, so nothing is redrawn and the point
  // is not erased a second time. 12350 shows 1235 and changes one digit.
  EXPECT_TRUE(drawDistance(displays, 12349, false).empty());
  EXPECT_EQ(drawDistance(displays, 12350, false),
            (std::vector<GlyphDraw>{{680, 302, &BigDigitGlyphs[5]}}));
  // A forced redraw in whole units draws no point.
  for (const GlyphDraw& g : drawDistance(displays, 12350, true)) EXPECT_NE(g.x, 660);
}

TEST(DistanceDisplay, shortDistancesBlankTheirFirstTwoDigits) {
  TripNumberDisplays displays;
  // Below 10000 the tenths are shown: 5 is 000.5, so the two leading zeros go blank while the
  // units zero stays before the point.
  const std::vector<GlyphDraw> d = drawDistance(displays, 5, true);  // 0.5
  ASSERT_EQ(d.size(), 5u);
  EXPECT_EQ(d[0].glyph, &kBigBlankGlyph);
  EXPECT_EQ(d[1].glyph, &kBigBlankGlyph);
  EXPECT_EQ(d[2], (GlyphDraw{600, 302, &BigDigitGlyphs[0]}));
  EXPECT_EQ(d[3], (GlyphDraw{660, 302, &kBigPointGlyph}));
  EXPECT_EQ(d[4], (GlyphDraw{700, 302, &BigDigitGlyphs[5]}));
}

}  // namespace
}  // namespace arv
