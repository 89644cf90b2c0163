// The rows of the Log Graph's "Scales" dialog: each channel either scaled from the data in view
// (Auto) or fixed at a minimum and maximum the user typed, read back into the fixed ranges the
// graph's settings file keeps.
#pragma once

#include <string>
#include <vector>

#include "analysis/log_graph/log_graph_channels.h"

namespace arv {

constexpr const char* kScalesTitle = "Log Graph Scales";
// The largest magnitude a fixed limit may have, as the settings file reads them.
constexpr double kLargestScaleLimit = 1e6;

struct ScaleRow {
  LogGraphChannel channel = LogGraphChannel::Rpm;
  bool fixed = false;
  std::string low;  // as typed
  std::string high;
};

// A row for every channel, in the channels' order; a fixed one shows its limits, an automatic
// one the channel's nominal range to start from.
std::vector<ScaleRow> scaleRowsOf(const std::vector<LogGraphFixedRange>& ranges);

struct ScaleRowsCheck {
  std::vector<LogGraphFixedRange> ranges;  // the fixed rows, when all of them are good
  std::string error;                       // else what is wrong, naming the channel
  int row = -1;                            // and the row it is in
  bool inMaximum = false;                  // the maximum is wrong, not the minimum
  bool ok() const { return error.empty(); }
};

// The fixed rows' ranges: both limits numbers, the minimum below the maximum, neither beyond
// kLargestScaleLimit. Automatic rows are not read.
ScaleRowsCheck rangesOfScaleRows(const std::vector<ScaleRow>& rows);

}  // namespace arv
