// Dial geometry of the main gauge display: needle ends for known values and ranges, the two
// scale layouts and the redline.
#include <gtest/gtest.h>

#include "displays/main_gauges/dial_geometry.h"

namespace arv {
namespace {

struct NeedleCase {
  Point centre;
  double value;
  double fullScale;
  Point end;
};

TEST(MainGaugesGeometry, needleEndsForKnownValuesAndRanges) {
  const NeedleCase cases[] = {
      {kSpeedoCentre, 0, 120, {235, 254}},  // the zero, lower left
      {kTachoCentre, 0, 7000, {475, 254}},
      {kSpeedoCentre, 60, 120, {280, 146}},  // half scale, straight up
      {kTachoCentre, 3500, 7000, {520, 146}},
      {kSpeedoCentre, 120, 120, {324, 254}},   // full scale, lower right
      {kSpeedoCentre, 150, 120, {324, 254}},   // above the range: pinned at full scale
      {kSpeedoCentre, 40, 120, {235, 165}},    // 135 degrees: upper left
      {kTachoCentre, 1000, 8000, {458, 222}},  // 78.75 degrees: just below the left
      {kSpeedoCentre, 90, 120, {338, 185}},    // 247.5 degrees: upper right
  };
  for (const NeedleCase& c : cases) {
    EXPECT_EQ(needleEnd(c.centre, c.value, c.fullScale), c.end) << c.value << " of " << c.fullScale;
  }
}

TEST(MainGaugesGeometry, dialPointsAreTruncatedTowardZero) {
  // 45 degrees at radius 63.08 is 44.60 pixels each way: 235.4 and 254.6 both truncate down.
  EXPECT_EQ(dialPoint(kSpeedoCentre, kNeedleRadius, 45), (Point{235, 254}));
  EXPECT_EQ(dialPoint({0, 0}, 10, 90), (Point{-10, 0}));
  EXPECT_EQ(dialPoint({0, 0}, 10, 60), (Point{-8, 5}));  // -8.66, 5.0
}

TEST(MainGaugesGeometry, speedometerLabelsInTensUpTo180AndInTwentiesAbove) {
  const SpeedoScale s120 = speedoScale(120);
  EXPECT_EQ(s120.labelStep, 10);
  EXPECT_EQ(s120.intervals, 12);
  EXPECT_DOUBLE_EQ(s120.intervalAngle, 22.5);  // the last label sits at the full scale

  const SpeedoScale s180 = speedoScale(180);
  EXPECT_EQ(s180.labelStep, 10);
  EXPECT_EQ(s180.intervals, 18);

  const SpeedoScale s190 = speedoScale(190);
  EXPECT_EQ(s190.labelStep, 20);
  EXPECT_EQ(s190.intervals, 9);
  EXPECT_DOUBLE_EQ(s190.intervalAngle, 30);

  const SpeedoScale s200 = speedoScale(200);
  EXPECT_EQ(s200.labelStep, 20);
  EXPECT_EQ(s200.intervals, 10);
  EXPECT_DOUBLE_EQ(s200.intervalAngle, 27);
}

TEST(MainGaugesGeometry, tachometerTicksCoverTheWholeScale) {
  const TachoScale t = tachoScale(7000);
  EXPECT_EQ(t.thousands, 7);
  EXPECT_DOUBLE_EQ(t.majorAngle, 270.0 / 7);
  EXPECT_EQ(t.fineTicks, 70);
  // Seventy fine intervals make the full 270 degrees.
  EXPECT_NEAR(t.fineTicks * t.fineAngle, 270, 1e-9);

  const TachoScale t8 = tachoScale(8000);
  EXPECT_EQ(t8.thousands, 8);
  EXPECT_DOUBLE_EQ(t8.majorAngle, 33.75);
  EXPECT_EQ(t8.fineTicks, 80);
}

TEST(MainGaugesGeometry, redlineOnlyBelowTheFullScale) {
  ASSERT_TRUE(redlineAngle(5800, 7000).has_value());
  EXPECT_NEAR(*redlineAngle(5800, 7000), 5800.0 / 7000 * 270 + 45, 1e-9);
  EXPECT_DOUBLE_EQ(*redlineAngle(0, 7000), 45);
  EXPECT_FALSE(redlineAngle(7000, 7000).has_value());
  EXPECT_FALSE(redlineAngle(8000, 7000).has_value());
}

}  // namespace
}  // namespace arv
