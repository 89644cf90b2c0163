// Round scale limits and time steps.
#include "analysis/log_graph/log_graph_scale.h"

#include <array>
#include <cmath>
#include <cstdio>

namespace arv {

namespace {

// Ascending within a decade, because roundValueScale takes the first step that fits and so the
// finest one.
constexpr std::array<double, 4> kValueMantissas{1, 2, 2.5, 5};
constexpr int kMostValueSteps = 4;
// In seconds and ascending, so that the first step roundTimeStep accepts is also the smallest.
constexpr std::array<double, 20> kTimeSteps{0.1,  0.2,  0.5,  1,     2,     5,    10,
                                            15,   30,   60,   120,   300,   600,  900,
                                            1800, 3600, 7200, 10800, 21600, 43200};

int decimalsOf(double step) {
  int decimals = 0;
  while (decimals < 6 && std::fabs(step - std::round(step)) > 1e-9 * std::max(1.0, step)) {
    step *= 10;
    ++decimals;
  }
  return decimals;
}

}  // namespace

LogGraphScale roundValueScale(double low, double high) {
  if (!(high > low)) {
    // A flat curve sits in the middle of a span of one round unit or so around its value.
    const double around =
        std::fabs(low) > 10 ? std::pow(10, std::floor(std::log10(std::fabs(low))) - 1) : 1;
    // With low at 250 the margin is 10 and the span 240 to 260; at 10 or less in size the margin
    // is 1.
    low -= around;
    high += around;
  }
  // No step below this can cover the span in four, so the search starts at its power of ten.
  // Rounding the limits outward may still need a larger step: 13 to 87 gives 18.5, but 20 runs
  // from 0 to 100 in five steps, so 25 is taken with four.
  const double rough = (high - low) / kMostValueSteps;
  const double power = std::pow(10, std::floor(std::log10(rough)));
  LogGraphScale scale;
  for (int decade = 0; decade < 3; ++decade) {
    for (double m : kValueMantissas) {
      const double step = m * power * std::pow(10, decade);
      // The small allowance keeps a limit that already lies on a tick from being pushed out a
      // whole step by a rounding error in the division.
      const double from = std::floor(low / step + 1e-9) * step;
      const double to = std::ceil(high / step - 1e-9) * step;
      if (std::lround((to - from) / step) <= kMostValueSteps) {
        scale = {from, to, step, decimalsOf(step)};
        // Two steps at least, so that a scale has a middle tick to read against.
        if (std::lround((to - from) / step) < 2) scale.high = from + 2 * step;
        return scale;
      }
    }
  }
  return {low, high, high - low, 0};
}

double roundTimeStep(double seconds, int maxLabels) {
  if (maxLabels < 1) maxLabels = 1;
  for (double step : kTimeSteps) {
    // Strictly less, because the label at 0 counts too: 60 s with six labels allowed refuses 10 s,
    // which would give seven, and takes 15 s, which gives five.
    if (seconds / step < maxLabels) return step;
  }
  // Past the table's last entry of 12 hours the step doubles to one day, two days and so on.
  double step = kTimeSteps.back();
  while (seconds / step >= maxLabels) step *= 2;
  return step;
}

double roundDistanceStep(double feet, int maxLabels) {
  if (maxLabels < 1) maxLabels = 1;
  for (double power = 1;; power *= 10) {
    for (const double m : {1.0, 2.0, 2.5, 5.0}) {
      // The limit on the power ends the loop even for a distance that is infinite or not a number.
      if (feet / (m * power) < maxLabels || power > 1e9) return m * power;
    }
  }
}

std::string distanceLabel(double feet, double step) {
  char text[32];
  // Rounding noise around zero is printed as a plain 0, not as "-0".
  std::snprintf(text, sizeof text, "%.*f ft", decimalsOf(step), std::fabs(feet) < 1e-9 ? 0 : feet);
  return text;
}

std::string timeLabel(double seconds, double step, double largest) {
  const int decimals = step < 1 ? decimalsOf(step) : 0;
  // Rounded before it is split into minutes and seconds, so that 59.96 at one decimal carries to
  // "1:00.0" and not "0:60.0". Taking the sign from the rounded value also keeps a minus off a
  // label that reads zero.
  const double rounded = std::round(seconds * std::pow(10, decimals)) / std::pow(10, decimals);
  const bool negative = rounded < 0;
  const double value = std::fabs(rounded);
  char text[32];
  if (largest < 60) {
    std::snprintf(text, sizeof text, "%s%.*f s", negative ? "-" : "", decimals, value);
    return text;
  }
  // Whole units of the last decimal make the split exact: 65.5 at one decimal is 655 tenths, so
  // whole is 65, the remainder 5 makes the tail ".5", and the label reads "1:05.5".
  const long scaled = std::lround(value * std::pow(10, decimals));
  const long unit = std::lround(std::pow(10, decimals));
  const long whole = scaled / unit;
  std::string tail;
  if (decimals > 0) {
    tail = std::to_string(unit + scaled % unit);  // "105" for .05: the leading 1 goes
    tail[0] = '.';
  }
  if (largest < 3600) {
    std::snprintf(text, sizeof text, "%s%ld:%02ld", negative ? "-" : "", whole / 60, whole % 60);
  } else {
    std::snprintf(text, sizeof text, "%s%ld:%02ld:%02ld", negative ? "-" : "", whole / 3600,
                  whole / 60 % 60, whole % 60);
  }
  return text + tail;
}

}  // namespace arv
