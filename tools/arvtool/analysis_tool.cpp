// Arguments and session of the log-analysis commands.
#include "analysis_tool.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "analysis/analysis_build.h"
#include "config/config_file.h"
#include "platform/clock.h"
#include "tool_files.h"
#include "tool_settings.h"

namespace arv::tool {

namespace {

std::optional<long> parseLine(const std::string& text) {
  if (text.empty()) return std::nullopt;
  char* end = nullptr;
  errno = 0;
  long value = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || *end != '\0' || value < 0) return std::nullopt;
  return value;
}

}  // namespace

std::optional<AnalysisToolArgs> parseAnalysisToolArgs(const Args& args,
                                                      const AnalysisToolOptions& options,
                                                      const char* usage) {
  AnalysisToolArgs out;
  bool haveLog = false;
  const std::string usageText = std::string("; usage: ") + usage;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool hasValue = i + 1 < args.size();
    if (a == "--config" && hasValue) {
      out.config = args[++i];
    } else if (options.output && a == "-o" && hasValue) {
      out.output = args[++i];
    } else if (options.start && a == "--start" && hasValue) {
      out.start = parseLine(args[++i]);
      if (!out.start) {
        fail("--start needs a line number of 0 or more" + usageText);
        return std::nullopt;
      }
    } else if (options.dumpForms && a == "--csv") {
      out.csv = true;
    } else if (options.dumpForms && a == "--single-header") {
      out.singleHeader = true;
    } else if (a.size() > 1 && a[0] == '-') {
      fail("unknown or incomplete option '" + a + "'" + usageText);
      return std::nullopt;
    } else if (!haveLog) {
      out.log = a;
      haveLog = true;
    } else {
      fail("more than one log" + usageText);
      return std::nullopt;
    }
  }
  if (!haveLog) {
    fail("no log given" + usageText);
    return std::nullopt;
  }
  if (options.start && !out.start) {
    fail("no --start line given" + usageText);
    return std::nullopt;
  }
  if (!checkInputFile(out.log)) return std::nullopt;
  return out;
}

std::optional<Settings> loadAnalysisToolSettings(const AnalysisToolArgs& args) {
  return loadToolSettings(args.config);
}

AnalysisToolSession::AnalysisToolSession(const Settings& loaded)
    : settings_(loaded),
      source_(ring_, systemClock()),
      context_{settings_, source_, channels_, nullptr} {
  setUpChannels(channels_, settings_);
}

std::optional<AnalysisToolLines> AnalysisToolSession::buildLines(const std::string& log) {
  char* data = nullptr;
  size_t size = 0;
  std::FILE* memory = ::open_memstream(&data, &size);
  if (memory == nullptr) return std::nullopt;
  AnalysisBuildResult built = buildAnalysisFile(log, memory, context_);
  std::fclose(memory);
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
    std::fprintf(stderr, "%s: %s\n", m.caption.c_str(), m.text.c_str());
    reported_ = true;
  }
}

void AnalysisToolSession::report(const std::optional<UserMessage>& message) {
  if (message) report(std::vector<UserMessage>{*message});
}

}  // namespace arv::tool
