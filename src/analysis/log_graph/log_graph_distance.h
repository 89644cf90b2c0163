// A quarter-mile pass laid out by distance: each line from the launch to where the timing ends,
// at its feet from the launch line as the quarter-mile timing counts them.
#pragma once

#include <optional>
#include <vector>

#include "analysis/log_graph/log_graph_series.h"

namespace arv {

constexpr double kQuarterMileFeet = 1320;

// Which the graph's x axis shows: the time of the lines, or a pass's distance from its launch.
enum class LogGraphAxis { Time, Distance };

struct LogGraphPass {
  long launch = -1;          // the line at 0 ft; -1 when the car never moves off
  std::vector<double> feet;  // feet[i] of line launch + i, never falling

  // A pass with some distance to lay lines out along.
  bool usable() const { return launch >= 0 && length() > 0; }
  long lastLine() const { return launch + static_cast<long>(feet.size()) - 1; }
  double length() const { return feet.empty() ? 0 : feet.back(); }
  bool holds(long line) const { return launch >= 0 && line >= launch && line <= lastLine(); }
  // The feet of a line the pass holds.
  std::optional<double> feetOf(long line) const;
  // The line nearest `feet` (the later of two as near); the last line beyond the pass.
  long lineAt(double feet) const;
};

// The pass from the series' launch line up to the first line beyond the quarter mile, where the
// timing stops; a car that stops short of it ends the pass at the last line that moved it on.
LogGraphPass logGraphPass(const LogGraphSeries& series);

// "x" names: "time" or "distance", as the options and the state file write them.
std::optional<LogGraphAxis> logGraphAxisNamed(const char* text);
const char* logGraphAxisName(LogGraphAxis axis);

}  // namespace arv
