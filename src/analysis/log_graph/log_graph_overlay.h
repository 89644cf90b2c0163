// A second data log laid over the Log Graph (read once into a series of its own by
// readLogGraphSeries; the log is never written), aligned with the first at their starts, at a mark
// of each or at each log's launch.
#pragma once

#include <optional>
#include <string>

#include "analysis/log_graph/log_graph_series.h"

namespace arv {

enum class OverlayAlign { Start, Mark, Launch };

struct OverlayAlignment {
  OverlayAlign how = OverlayAlign::Start;
  int mark = 1;  // for Mark: the first mark is 1
  friend bool operator==(const OverlayAlignment&, const OverlayAlignment&) = default;
};

// "start", "launch" or "mark:N" (N from 1), as the options and the state file write them.
std::optional<OverlayAlignment> overlayAlignmentNamed(const std::string& text);
std::string overlayAlignmentName(const OverlayAlignment& alignment);

// The overlay's shift (its line j lies where the first log's line j + shift does); nothing when
// either log lacks the mark or the launch.
std::optional<long> overlayShift(const LogGraphSeries& main, const LogGraphSeries& overlay,
                                 const OverlayAlignment& alignment);

}  // namespace arv
