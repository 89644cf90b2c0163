// Laying a pass out by the quarter-mile timing's distance.
#include "analysis/log_graph/log_graph_distance.h"

#include <algorithm>
#include <cstring>

#include "analysis/quarter_mile.h"

namespace arv {

std::optional<double> LogGraphPass::feetOf(long line) const {
  if (!holds(line)) return std::nullopt;
  return feet[static_cast<size_t>(line - launch)];
}

long LogGraphPass::lineAt(double at) const {
  if (feet.empty()) return launch;
  const auto it = std::lower_bound(feet.begin(), feet.end(), at);
  if (it == feet.end()) return lastLine();
  long index = it - feet.begin();
  if (index > 0 && at - feet[static_cast<size_t>(index - 1)] < *it - at) --index;
  return launch + index;
}

LogGraphPass logGraphPass(const LogGraphSeries& series) {
  LogGraphPass pass;
  const long launch = series.launchLine();
  if (launch < 0 || launch >= series.lineCount()) return pass;
  const std::vector<uint16_t>& counts = series.pulseCounts();
  const std::vector<int32_t>& rates = series.pulsesPerMile();
  const auto start = static_cast<size_t>(launch);
  if (counts.size() <= start || rates.size() < counts.size()) return pass;
  pass.launch = launch;
  pass.feet.push_back(0);
  RunDistance distance(counts[start]);
  size_t moved = 1;  // lines up to the last one that moved the car on
  for (size_t i = start + 1; i < counts.size(); ++i) {
    const double feet = distance.step(counts[i], rates[i]);
    // A rate change can make the timing's feet read lower; the axis never goes back.
    pass.feet.push_back(std::max(feet, pass.feet.back()));
    if (pass.feet.back() > pass.feet[moved - 1]) moved = pass.feet.size();
    if (feet > kQuarterMileFeet) break;
  }
  pass.feet.resize(moved);
  return pass;
}

std::optional<LogGraphAxis> logGraphAxisNamed(const char* text) {
  if (std::strcmp(text, "time") == 0) return LogGraphAxis::Time;
  if (std::strcmp(text, "distance") == 0) return LogGraphAxis::Distance;
  return std::nullopt;
}

const char* logGraphAxisName(LogGraphAxis axis) {
  return axis == LogGraphAxis::Distance ? "distance" : "time";
}

}  // namespace arv
