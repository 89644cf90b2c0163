// What one log holds at a glance, from its analysis lines: length, frames, marks, the highest
// engine speed, pressure and road speed, the wideband's range at full throttle, knock events and
// the best quarter-mile run.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace arv {

// Full throttle, for the wideband's range.
constexpr double kFullThrottleTps = 90.0;
// The longest a run may take to reach the quarter mile and still count as one.
constexpr long kLongestRunLines = 60L * 17;

// The quickest quarter mile of a log, timed as "arvtool quarter --start line" times it.
struct BestRun {
  long start = 0;               // the line the run starts from
  double quarterMile = 0;       // seconds
  double quarterMileSpeed = 0;  // mph
};

struct LogSummary {
  long frames = 0;  // good frames, one line each
  long checksumErrors = 0;
  double seconds = 0;  // all frames read, good or not, at the stream's rate
  long marks = 0;
  long knockEvents = 0;
  double maxRpm = 0;
  double maxMap = 0;
  double maxSpeed = 0;                            // in the unit of the lines
  std::optional<double> minFullThrottleWideband;  // nothing without a line at full throttle
  std::optional<double> maxFullThrottleWideband;
  std::optional<BestRun> bestRun;
};

// lines: the analysis file's bytes; knockCounts: the knock counter of each line's frame; kph: the
// lines hold speeds in KPH.
LogSummary summarizeLines(std::string_view lines, const std::vector<uint16_t>& knockCounts,
                          long checksumErrors, bool kph);

}  // namespace arv
