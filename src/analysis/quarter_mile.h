// Quarter-mile timing from a start line of the analysis file: elapsed times to 60 mph and to the
// 60 ft, 330 ft, 1/8 and 1/4 mile marks, and the trap speeds over the last 66 ft before each mile
// mark.
#pragma once

#include <cstdint>
#include <string>

#include "analysis/line_store.h"
#include "protocol/frame_layout.h"

namespace arv {

constexpr double kFeetPerMile = 5280.0;
constexpr double kZeroToSixtyMph = 60.0;
constexpr double kZeroToSixtyKph = 96.56064;

// Every time in seconds, every speed in mph; 0 means the mark was not passed.
struct QuarterMileResult {
  double zeroToSixty = 0;
  double sixtyFoot = 0;
  double threeThirtyFoot = 0;
  double eighthMile = 0;
  double eighthMileSpeed = 0;
  double quarterMile = 0;
  double quarterMileSpeed = 0;
  std::string runTime;  // the start line's "h:mm:ss"; empty when the start line does not exist
};

// The distance a run has covered since its start line, integrated from the speed sensor's rolling
// 8-bit pulse count line by line, as the timing counts it.
class RunDistance {
 public:
  // startCount: the start line's pulse count.
  explicit RunDistance(int startCount = 0) : previous_(startCount) {}
  // A following line; returns the feet since the start line. A line whose pulses-per-mile value
  // is 0 adds no distance.
  double step(int count, int pulsesPerMile);
  double feet() const { return feet_; }

 private:
  uint32_t pulses_ = 0;
  int previous_ = 0;
  double feet_ = 0;
};

// Runs from line `start` to the end of the lines (or the 1/4 mile). kph: the lines' speeds are in
// KPH ([KPHORMPH] 1). A line whose pulses-per-mile value is 0 adds no distance.
QuarterMileResult computeQuarterMile(LineStore& lines, long start, bool kph);

// The graph's horizontal scale: 3 pixels per frame and 14 second marks, or 2 and 21 for runs whose
// quarter-mile time is above 13.3 s.
struct QuarterMileScale {
  int pixelsPerFrame;
  int secondMarks;
};
QuarterMileScale quarterMileScale(const QuarterMileResult& result);

}  // namespace arv
