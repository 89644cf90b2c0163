// Geometry of the speedometer and tachometer: dial angles, points on a dial, needle ends and the
// layout of both scales. Angles are dial degrees: 45 is the zero of a scale at lower left, 315
// its full scale at lower right, running clockwise over the top.
#pragma once

#include <optional>

#include "platform/canvas.h"

namespace arv {

inline constexpr Point kSpeedoCentre{280, 210};
inline constexpr Point kTachoCentre{520, 210};
constexpr int kDialRadius = 76;
constexpr double kNeedleRadius = 63.08;
constexpr double kScaleZeroAngle = 45;
constexpr double kScaleSweep = 270;
constexpr double kScaleFullAngle = kScaleZeroAngle + kScaleSweep;

// The point at RADIUS and dial ANGLE from CENTRE, coordinates truncated toward zero.
Point dialPoint(Point centre, double radius, double angle);

// The dial angle of VALUE on a scale of 0..FULLSCALE; values above the full scale pin at it.
double dialAngle(double value, double fullScale);

// Where a needle for VALUE ends.
Point needleEnd(Point centre, double value, double fullScale);

// The speedometer for [MPHRANGE]: labels every labelStep, intervals of intervalAngle degrees.
struct SpeedoScale {
  int labelStep = 10;
  int intervals = 0;
  double intervalAngle = 0;
};
SpeedoScale speedoScale(int mphRange);

// The tachometer for [RPMRANGE]: a major tick and a label per thousand, half ticks between them,
// and fine ticks every fineAngle degrees from the zero.
struct TachoScale {
  int thousands = 0;
  double majorAngle = 0;
  int fineTicks = 0;
  double fineAngle = 0;
};
TachoScale tachoScale(int rpmRange);

// The dial angle where the redline starts; nothing when it would not lie below the full scale.
std::optional<double> redlineAngle(int redline, int rpmRange);

}  // namespace arv
