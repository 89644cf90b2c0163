// What the log graph window keeps between runs — its channels, zoom, position in the log,
// window position, overlay alignment, fixed channel scales and x axis — in a small file of its own
// beside the configuration file, so that the configuration file keeps exactly its own keys.
#pragma once

#include <string>
#include <vector>

#include "analysis/log_graph/log_graph_channels.h"
#include "analysis/log_graph/log_graph_distance.h"
#include "analysis/log_graph/log_graph_overlay.h"

namespace arv {

constexpr const char* kLogGraphStateFileName = "ARV_Vantix_graph.cfg";

struct LogGraphState {
  std::vector<LogGraphChannel> channels{kDefaultLogGraphChannels.begin(),
                                        kDefaultLogGraphChannels.end()};
  long span = 0;   // lines shown; 0 is the whole log
  long first = 0;  // the first line shown
  int xPos = -1;   // window position on the screen; -1 places it beside the main window
  int yPos = -1;
  OverlayAlignment align;                  // how an overlay log is laid over the log
  std::vector<LogGraphFixedRange> ranges;  // channels whose scale the user fixed
  LogGraphAxis axis = LogGraphAxis::Time;  // what the x axis shows
  friend bool operator==(const LogGraphState&, const LogGraphState&) = default;
};

// The state in the file; the defaults for a missing, unreadable or damaged file, and for each
// line that does not hold a usable value.
LogGraphState loadLogGraphState(const std::string& path);

// Replaces the file through a temporary file beside it, so a failed write leaves the old one
// whole; false when it could not be written.
bool saveLogGraphState(const std::string& path, const LogGraphState& state);

// The same replacement for another window's small settings file holding `text`.
bool replaceStateFile(const std::string& path, const std::string& text);

}  // namespace arv
