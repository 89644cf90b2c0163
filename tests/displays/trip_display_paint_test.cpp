// The trip display's paint: its labels by unit, every number in its cells with blanked leading
// zeros and the decimal points, the MAP bar's frame and scale for each sensor, and the banner
// restored after the window was erased.
#include <gtest/gtest.h>

#include "displays/status_panel/panel_colours.h"
#include "trip_display_fixture.h"

namespace arv::test::trip {
namespace {

using Cells = std::vector<int>;

// One row of label expectations. A kphOrMph of 0 goes with miles and gallons, 1 with kilometres
// and litres. The padding spaces in the strings count, because the test compares whole texts.
struct LabelCase {
  int kphOrMph;
  bool wideband;
  const char* instant;
  const char* distance;
  const char* fuel;
};

class TripDisplayLabels : public TripDisplayTest,
                          public ::testing::WithParamInterface<LabelCase> {};

TEST_P(TripDisplayLabels, labelsFollowTheUnitsAndTheWidebandChannel) {
  const LabelCase& c = GetParam();
  settings.kphOrMph = c.kphOrMph;
  // When the case has no wideband, the channel keeps the fixture's starting value, under which the
  // display must leave out both the label and the digits.
  if (c.wideband) channels.preferredWidebandChannel = 3;
  paint();
  const auto instant = canvas().textAt(219, 218);
  ASSERT_TRUE(instant.has_value());
  EXPECT_EQ(instant->text, c.instant);
  EXPECT_EQ(instant->font, FontId::System);
  EXPECT_EQ(instant->colour, kTextBlack);
  EXPECT_EQ(instant->background, kPanelGrey);
  EXPECT_EQ(instant->align.horizontal, HorizontalAlign::Left);
  // This label depends on the units alone, so it is worked out here instead of being a field of
  // LabelCase.
  EXPECT_EQ(canvas().textAt(540, 218)->text, c.kphOrMph == 1 ? "Average Km/L" : " Average MPG");
  EXPECT_EQ(canvas().textAt(166, 398)->text, "RPM");
  EXPECT_EQ(canvas().textAt(570, 398)->text, c.distance);
  EXPECT_EQ(canvas().textAt(554, 492)->text, c.fuel);
  const auto wb = canvas().textAt(152, 492);
  EXPECT_EQ(wb.has_value(), c.wideband);
  if (wb) {
    EXPECT_EQ(wb->text, "WB AFR");
  }
  // The wideband value's cells are drawn exactly when its label is.
  EXPECT_EQ(digitAt(canvas(), false, 116, 432) != kNone, c.wideband);
}

INSTANTIATE_TEST_SUITE_P(
    UnitsAndChannel, TripDisplayLabels,
    ::testing::Values(LabelCase{0, false, " Instant MPG", "Miles Traveled", "Gallons Consumed"},
                      LabelCase{1, false, "Instant Km/L", "  Km Traveled ", " Litres Consumed"},
                      LabelCase{0, true, " Instant MPG", "Miles Traveled", "Gallons Consumed"}));

// The distance is 20020 / 2002 = 10.0 miles, and dividing it by 1.00 gallon gives the average of
// 10.0 that the cells must show.
TEST_F(TripDisplayTest, knownTotalsShowTheirDigitsInTheirCells) {
  // 10.0 miles on 1.00 gallon; no fuel in the history, so the instant economy reads 99.
  setTotals(20020, 2002, 36864, 100);
  trip.engineSpeed = 2450;
  paint();
  EXPECT_EQ(cellsOf(canvas(), kInstantLayout), (Cells{9, 9}));
  EXPECT_EQ(cellsOf(canvas(), kAverageLayout), (Cells{1, 0, kPoint, 0}));
  EXPECT_EQ(cellsOf(canvas(), kDistanceLayout), (Cells{kBlank, 1, 0, kPoint, 0}));
  // Three cells stand before the point, so 1.00 leaves two of them blank. The two decimals stay
  // although both are zero.
  EXPECT_EQ(cellsOf(canvas(), kFuelLayout), (Cells{kBlank, kBlank, 1, kPoint, 0, 0}));
  EXPECT_EQ(cellsOf(canvas(), kRpmLayout), (Cells{2, 4, 5, 0}));
  const auto line = canvas().textAt(26, 302);
  ASSERT_TRUE(line.has_value());
  EXPECT_EQ(line->font, FontId::OemFixed);
  EXPECT_EQ(line->colour, kTextBlack);
  EXPECT_EQ(line->background, kPanelGrey);
  EXPECT_EQ(line->backgroundMode, BackgroundMode::Opaque);
}

// With about 1.609 km to the mile, 10.0 miles is 16.09 km, and 1.00 gallon is about 3.785 litres.
// The cells must read 16.0 and 3.78, so a display that rounded these up to 16.1 and 3.79 would
// fail.
TEST_F(TripDisplayTest, kilometresAndLitresConvertTheShownTotals) {
  settings.kphOrMph = 1;
  setTotals(20020, 2002, 36864, 100);
  paint();
  EXPECT_EQ(cellsOf(canvas(), kDistanceLayout), (Cells{kBlank, 1, 6, kPoint, 0}));      // 16.0 km
  EXPECT_EQ(cellsOf(canvas(), kFuelLayout), (Cells{kBlank, kBlank, 3, kPoint, 7, 8}));  // 3.78 L
}

// 1001 / 2002 gives 0.5 miles. Blanking stops at the digit before the point, so a value below one
// still starts with 0, and a total of nothing reads 0.00.
TEST_F(TripDisplayTest, leadingZerosAreBlankButTheUnitsDigitStays) {
  setTotals(1001, 2002, 0, 100);  // 0.5 miles, no fuel counted
  trip.engineSpeed = 800;
  paint();
  EXPECT_EQ(cellsOf(canvas(), kDistanceLayout), (Cells{kBlank, kBlank, 0, kPoint, 5}));
  EXPECT_EQ(cellsOf(canvas(), kFuelLayout), (Cells{kBlank, kBlank, 0, kPoint, 0, 0}));
  // The zeros after the 8 stay, because blanking ends at the first digit that is not zero.
  EXPECT_EQ(cellsOf(canvas(), kRpmLayout), (Cells{kBlank, 8, 0, 0}));
}

// One MAP sensor setting with the bar's top, its height and its scale texts. The number of texts
// also sets the number of ticks the test looks for.
struct BarCase {
  int sensorBars;
  int y;
  int height;
  std::vector<const char*> scale;  // top to bottom
};

class TripMapBarScale : public TripDisplayTest, public ::testing::WithParamInterface<BarCase> {};

TEST_P(TripMapBarScale, eachSensorHasItsFrameAndScale) {
  const BarCase& c = GetParam();
  trip.mapSensorBars = c.sensorBars;
  paint();
  // The number of intervals, one less than the number of marks: five labels give n = 4, and the
  // loop runs from mark 0 at the top to mark 4.
  const int n = static_cast<int>(c.scale.size()) - 1;
  for (int j = 0; j <= n; ++j) {
    const int t = mapBarTickOffset(j, n, c.height);
    // The label is anchored 12 pixels left of x = 400 and 8 above its tick, so a shifted tick must
    // take its label with it.
    const auto label = canvas().textAt(400 - 12, c.y + t - 8);
    ASSERT_TRUE(label.has_value()) << "mark " << j;
    EXPECT_EQ(label->text, c.scale[static_cast<size_t>(j)]);
    EXPECT_EQ(label->align.horizontal, HorizontalAlign::Right);
    EXPECT_EQ(canvas().pixel(395, c.y + t), kTextBlack) << "tick " << j;
  }
  // Both captions hang from the bar's bottom edge. For the first sensor that is 300 + 171 = 471,
  // which puts them at y 479 and 495.
  EXPECT_EQ(canvas().textAt(390, c.y + c.height + 8)->text, "MAP");
  EXPECT_EQ(canvas().textAt(392, c.y + c.height + 24)->text, "KPa");
  // The outline beside the bar, and the bottom row filled (the value sits at the minimum).
  EXPECT_EQ(canvas().pixel(411, c.y + c.height / 2), kTextBlack);
  EXPECT_EQ(canvas().pixel(404, c.y + c.height), kTextBlack);
  EXPECT_EQ(canvas().pixel(404, c.y + c.height / 2), kPanelGrey);
}

// The second and third sensors share one frame and differ in scale: ten marks in steps of 20
// against eight in steps of 40. All three bars end at y 471.
INSTANTIATE_TEST_SUITE_P(
    Sensors, TripMapBarScale,
    ::testing::Values(
        BarCase{1, 300, 171, {"100", "80", "60", "40", "20"}},
        BarCase{2, 95, 376, {"200", "180", "160", "140", "120", "100", "80", "60", "40", "20"}},
        BarCase{3, 95, 376, {"300", "260", "220", "180", "140", "100", "60", "20"}}));

TEST_F(TripDisplayTest, repaintAfterAnEraseRestoresTheBanner) {
  warmUp(frame());
  feed(frame().set(13, 0x80));
  paint();
  EXPECT_EQ(canvas().pixel(230, 515), kPeBannerColour);
  // The fill covers the banner's pixel, so the check below cannot pass on what the first paint
  // left. No frame is fed in between, so the paint has to restore the banner from state it already
  // holds.
  canvas().fillRect({0, 0, 800, 560}, kPanelGrey);  // the window's erase before a repaint
  paint();
  EXPECT_EQ(canvas().pixel(230, 515), kPeBannerColour);
  const auto text = canvas().textAt(kPeTextAt.x, kPeTextAt.y);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(text->text, kPeText);
}

}  // namespace
}  // namespace arv::test::trip
