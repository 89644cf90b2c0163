// The settings a command runs with: those of --config FILE, else those of the configuration file
// the desktop program would use, else the built-in values.
#pragma once

#include <optional>
#include <string>

#include "config/settings.h"

namespace arv::tool {

// Loads the settings as the program loads its own (an empty file keeps the built-in values) but
// never creates a file. After fail() returns nothing when the given file cannot be read.
std::optional<Settings> loadToolSettings(const std::optional<std::string>& configPath);

}  // namespace arv::tool
