// What the log graph window keeps between runs — its channels, zoom, position in the log,
// window position, overlay alignment and fixed channel scales — in a small file of its own beside
// the configuration file, so that the configuration file keeps exactly its own keys.
#pragma once

#include <string>
#include <vector>

#include "analysis/log_graph/graph_channels.h"
#include "analysis/log_graph/log_graph_overlay.h"

namespace arv {

constexpr const char* kGraphStateFileName = "ARV_Vantix_graph.cfg";

struct GraphState {
  std::vector<GraphChannel> channels{kDefaultGraphChannels.begin(), kDefaultGraphChannels.end()};
  long span = 0;   // lines shown; 0 is the whole log
  long first = 0;  // the first line shown
  int xPos = -1;   // window position on the screen; -1 places it beside the main window
  int yPos = -1;
  OverlayAlignment align;               // how an overlay log is laid over the log
  std::vector<GraphFixedRange> ranges;  // channels whose scale the user fixed
  friend bool operator==(const GraphState&, const GraphState&) = default;
};

// The state in the file; the defaults for a missing, unreadable or damaged file, and for each
// line that does not hold a usable value.
GraphState loadGraphState(const std::string& path);

// Replaces the file through a temporary file beside it, so a failed write leaves the old one
// whole; false when it could not be written.
bool saveGraphState(const std::string& path, const GraphState& state);

// The same replacement for another window's small settings file holding `text`.
bool replaceStateFile(const std::string& path, const std::string& text);

}  // namespace arv
