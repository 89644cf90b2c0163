// The desktop program's few command-line options, for unattended runs (screenshots under a
// virtual display, measurements); the program's settings all come from its configuration file.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace arv {

struct LaunchOptions {
  std::optional<double> screenshotAfterSeconds;  // --screenshot-after SECONDS FILE
  std::string screenshotPath;
  std::optional<double> quitAfterSeconds;  // --quit-after SECONDS: closes the window
};

constexpr const char* kLaunchUsage =
    "usage: vantix [--screenshot-after SECONDS FILE] [--quit-after SECONDS]";

// The options after the program name; nothing when they are not understood. Arguments that Qt
// takes for itself have been removed from argv already.
std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args);

}  // namespace arv
