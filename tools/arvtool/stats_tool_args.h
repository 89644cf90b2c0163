// Argument handling shared by "arvtool knock" and "arvtool trip": the log, --config CFG and the
// settings it loads.
#pragma once

#include <optional>
#include <string>

#include "command.h"
#include "config/settings.h"

namespace arv::tool {

struct StatsToolArgs {
  std::string log;
  std::optional<std::string> config;
  std::optional<std::string> view;  // knock only
  bool boost = false;               // knock only
};

// The log (the first operand), --config and knock's --view and --boost as parsed; after fail()
// returns nothing when the log cannot be read.
std::optional<StatsToolArgs> statsToolArgs(const ParsedArgs& args);

// Built-in settings, or those of the --config file loaded as the program loads its own. Returns
// nothing after fail() when the file is missing or cannot be read.
std::optional<Settings> loadStatsToolSettings(const StatsToolArgs& args);

}  // namespace arv::tool
