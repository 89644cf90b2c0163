// Arguments and settings of the knock and trip commands.
#include "stats_tool_args.h"

#include "tool_files.h"
#include "tool_settings.h"
#include "tool_stdin.h"

namespace arv::tool {

// Turns the parsed operands and options into the log path and settings choice; inputPath runs
// first, so a "-" operand is already a path to copied standard input when checkInputFile tests it,
// and at(0) needs one operand.
std::optional<StatsToolArgs> statsToolArgs(const ParsedArgs& args) {
  StatsToolArgs out;
  const std::optional<std::string> log = inputPath(args.operands.at(0));
  if (!log) return std::nullopt;
  out.log = *log;
  out.config = args.text("--config");
  out.view = args.text("--view");
  out.boost = args.has("--boost");
  if (!checkInputFile(out.log)) return std::nullopt;
  return out;
}

std::optional<Settings> loadStatsToolSettings(const StatsToolArgs& args) {
  return loadToolSettings(args.config);
}

}  // namespace arv::tool
