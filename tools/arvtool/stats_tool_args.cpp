// Arguments and settings of the knock and trip commands.
#include "stats_tool_args.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "config/config_file.h"
#include "platform/dialogs.h"
#include "tool_files.h"
#include "tool_settings.h"

namespace arv::tool {

// Turns a command's words into a log path and options in one pass, then checks that the log is
// readable. Each refusal prints its message through fail() and returns nothing, so a returned
// value holds exactly one log. The settings are loaded separately, from the config path stored
// here.
std::optional<StatsToolArgs> parseStatsToolArgs(const Args& args, bool withKnockOptions,
                                                const char* usage) {
  StatsToolArgs out;
  bool haveLog = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    // A trailing --config has no value, so it falls through to the '-' branch and is refused. The
    // word after it is taken unchecked: "--config --boost" makes "--boost" the file name.
    if (a == "--config" && hasValue) {
      out.config = args[++i];
    } else if (withKnockOptions && a == "--view" && hasValue) {
      out.view = args[++i];
    } else if (withKnockOptions && a == "--boost") {
      out.boost = true;
    } else if (!a.empty() && a[0] == '-') {
      fail("unknown or incomplete option '" + a + "'; usage: " + usage);
      return std::nullopt;
    } else if (!haveLog) {
      out.log = a;
      haveLog = true;
    } else {
      fail(std::string("more than one log; usage: ") + usage);
      return std::nullopt;
    }
  }
  if (!haveLog) {
    fail(std::string("no log given; usage: ") + usage);
    return std::nullopt;
  }
  if (!checkInputFile(out.log)) return std::nullopt;
  return out;
}

std::optional<Settings> loadStatsToolSettings(const StatsToolArgs& args) {
  return loadToolSettings(args.config);
}

}  // namespace arv::tool
