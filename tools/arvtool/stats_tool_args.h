// Argument handling shared by "arvtool knock" and "arvtool trip": the log, --config FILE and the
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

// Parses LOG [--config CFG] and, when withKnockOptions, [--view V] [--boost]. On a bad argument
// returns nothing after printing the message (fail()).
std::optional<StatsToolArgs> parseStatsToolArgs(const Args& args, bool withKnockOptions,
                                                const char* usage);

// Built-in settings, or those of the --config file loaded as the program loads its own. Returns
// nothing after fail() when the file is missing or cannot be read.
std::optional<Settings> loadStatsToolSettings(const StatsToolArgs& args);

}  // namespace arv::tool
