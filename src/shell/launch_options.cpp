// Reading the command line.
#include "shell/launch_options.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace arv {
namespace {

// Turns the argument list into a LaunchOptions, or into nothing as soon as one argument is
// unknown, incomplete or has a bad value. parseLaunchOptions() walks the list once and passes
// numeric values to two strict converters, which accept a text only if all of it is a number in
// range. For seconds that means finite and not negative: "2.5" and "0" pass, while "", "5s", "-1"
// and "inf" do not.
std::optional<double> seconds(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end == text.c_str() || *end != '\0' || !std::isfinite(v) || v < 0) {
    return std::nullopt;
  }
  return v;
}

// A pixel size from 16 to 1024.
std::optional<int> iconSize(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  // An unmoved end pointer means no digits, a leftover character means trailing text, and errno
  // reports overflow: "16" gives 16, "15" and "64px" give nothing.
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || v < 16 || v > 1024) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

bool wantsHelp(const std::vector<std::string>& args) {
  for (const std::string& a : args) {
    if (a == "--help" || a == "-h") return true;
  }
  return false;
}

std::optional<LaunchOptions> parseLaunchOptions(const std::vector<std::string>& args) {
  LaunchOptions options;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--flash-tools") {
      options.flashTools = true;
    } else if (a == "--screenshot-after" && i + 2 < args.size()) {
      options.screenshotAfterSeconds = seconds(args[i + 1]);
      options.screenshotPath = args[i + 2];
      if (!options.screenshotAfterSeconds || options.screenshotPath.empty()) return std::nullopt;
      // Steps over the two values so the loop does not read them as options. With a value absent
      // the length test above fails, and the argument ends in the final else.
      i += 2;
    } else if (a == "--quit-after" && i + 1 < args.size()) {
      options.quitAfterSeconds = seconds(args[i + 1]);
      if (!options.quitAfterSeconds) return std::nullopt;
      i += 1;
    } else if (a == "--version" && args.size() == 1) {
      options.version = true;
    } else if (a == "--write-icon" && i == 0 && args.size() == 3) {
      // Accepted only as the whole command line, so it cannot be combined with other options.
      options.iconSize = iconSize(args[i + 1]);
      options.iconPath = args[i + 2];
      if (!options.iconSize || options.iconPath.empty()) return std::nullopt;
      i += 2;
    } else {
      return std::nullopt;
    }
  }
  return options;
}

}  // namespace arv
