// Arguments and session of the log-analysis commands.
#include "analysis_tool.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

#include "analysis/analysis_build.h"
#include "config/config_file.h"
#include "platform/clock.h"
#include "platform/unique_file.h"
#include "tool_dialogs.h"
#include "tool_files.h"
#include "tool_settings.h"
#include "tool_stdin.h"

namespace arv::tool {

// Checks the arguments of a log command, loads its settings and builds the analysis text of a log
// in memory. A command gets its arguments first, then the settings, and constructs the session
// from them; the constructor sets up the channels that buildLines() relies on. Messages go through
// report(), which also notes that there was a problem.
std::optional<AnalysisToolArgs> analysisToolArgs(const ParsedArgs& args) {
  AnalysisToolArgs out;
  const std::optional<std::string> log = inputPath(args.operands.at(0));
  if (!log) return std::nullopt;
  out.log = *log;
  out.config = args.text("--config");
  out.output = args.text("-o");
  out.csv = args.has("--csv");
  out.singleHeader = args.has("--single-header");
  if (!checkInputFile(out.log)) return std::nullopt;
  return out;
}

std::optional<Settings> loadAnalysisToolSettings(const AnalysisToolArgs& args) {
  return loadToolSettings(args.config);
}

// Members are initialised in the order of their declaration, so context_ has to stay last of those
// it is built from, and ring_ before source_.
AnalysisToolSession::AnalysisToolSession(const Settings& loaded)
    : settings_(loaded),
      source_(ring_, systemClock()),
      context_{settings_, source_, channels_, nullptr} {
  setUpChannels(channels_, settings_);
}

std::optional<AnalysisToolLines> AnalysisToolSession::buildLines(const std::string& log) {
  char* data = nullptr;
  size_t size = 0;
  UniqueFile memory(::open_memstream(&data, &size));
  if (!memory) return std::nullopt;
  AnalysisBuildResult built = buildAnalysisFile(log, memory.get(), context_);
  // The lines reach data and size only with the close.
  if (!memory.close()) {
    // The buffer of open_memstream belongs to the caller, even when the close fails.
    std::free(data);
    return std::nullopt;
  }
  // The text is copied out here, before the buffer is freed.
  AnalysisToolLines lines{std::string(data, size), std::move(built.knockCounts),
                          built.checksumErrors, std::move(built.commandedAfr),
                          std::move(built.vePercent)};
  std::free(data);
  report(built.message);
  if (!built.ok()) return std::nullopt;
  return lines;
}

void AnalysisToolSession::report(const std::vector<UserMessage>& messages) {
  for (const UserMessage& m : messages) {
    printMessage(m.caption, m.text);
    reported_ = true;
  }
}

// The vector is spelled out on purpose: a bare *message would convert back to an optional and call
// this overload again without end.
void AnalysisToolSession::report(const std::optional<UserMessage>& message) {
  if (message) report(std::vector<UserMessage>{*message});
}

}  // namespace arv::tool
