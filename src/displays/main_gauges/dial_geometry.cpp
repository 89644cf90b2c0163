// Dial angles, points and scale layouts of the main display's two dials.
#include "displays/main_gauges/dial_geometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace arv {

// Turns gauge readings into dial angles and those into pixels, and divides the sweep into scale
// intervals. A needle passes through dialAngle and then dialPoint. Since y grows downward, angle 0
// points straight down, 90 left and 180 up.
Point dialPoint(Point centre, double radius, double angle) {
  const double c = (360 - angle) * std::numbers::pi / 180;
  return {static_cast<int>(centre.x + radius * std::sin(c)),
          static_cast<int>(centre.y + radius * std::cos(c))};
}

double dialAngle(double value, double fullScale) {
  // A scale without range would divide by zero, so the needle rests at zero. Only the upper end is
  // clamped below; a negative value gives an angle under 45.
  if (fullScale <= 0) return kScaleZeroAngle;
  return std::min(value, fullScale) / fullScale * kScaleSweep + kScaleZeroAngle;
}

Point needleEnd(Point centre, double value, double fullScale) {
  return dialPoint(centre, kNeedleRadius, dialAngle(value, fullScale));
}

SpeedoScale speedoScale(int mphRange) {
  SpeedoScale scale;
  // Wide ranges are labelled in twenties so that the labels do not crowd.
  if (mphRange < 181) {
    scale.labelStep = 10;
    scale.intervals = mphRange / 10;
  } else {
    scale.labelStep = 20;
    // A range of 200 gives 10 intervals of 27 degrees, labelled in twenties.
    scale.intervals = mphRange / 2 / 10;
  }
  if (scale.intervals > 0) scale.intervalAngle = kScaleSweep / scale.intervals;
  return scale;
}

TachoScale tachoScale(int rpmRange) {
  TachoScale scale;
  scale.thousands = rpmRange / 1000;
  if (scale.thousands > 0) scale.majorAngle = kScaleSweep / scale.thousands;
  scale.fineTicks = 10 * scale.thousands;
  const int hundreds = rpmRange / 100;
  if (hundreds > 0) scale.fineAngle = kScaleSweep / hundreds;
  return scale;
}

std::optional<double> redlineAngle(int redline, int rpmRange) {
  if (rpmRange <= 0) return std::nullopt;
  // The cast avoids integer division. A redline of 6000 on a range of 8000 gives 247.5 degrees.
  const double angle = static_cast<double>(redline) / rpmRange * kScaleSweep + kScaleZeroAngle;
  if (angle < kScaleFullAngle) return angle;
  return std::nullopt;
}

}  // namespace arv
