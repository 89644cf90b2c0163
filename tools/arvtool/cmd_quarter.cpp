// arvtool quarter LOG --start-line N: times a quarter-mile run from line N of LOG's analysis file
// and prints the results, one "name value" per line (times in seconds, speeds in mph), or with
// --csv a header row and the run's row.
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/analysis_line.h"
#include "analysis/log_line_stream.h"
#include "analysis/quarter_mile.h"
#include "analysis/quarter_mile_results.h"
#include "analysis_tool.h"
#include "platform/paths.h"

namespace arv::tool {

namespace {

constexpr double kMaxLine = 1e12;
constexpr Operand kOperands[] = {kLogOperand};
constexpr Option kOptions[] = {
    kConfigOption,
    {"start-line", 0, ValueKind::Integer, "N", "the run starts at analysis line N (from 0)", 0,
     kMaxLine},
    {"from", 0, ValueKind::Number, "S", "the run starts at the first line at S run-time seconds", 0,
     36000},
    {"start", 0, ValueKind::Integer, "N", "the older spelling of --start-line N", 0, kMaxLine},
    {"csv", 0, ValueKind::Flag, nullptr, "a header row and the run's row, for a spreadsheet"},
};

// Whole seconds of a line's run time ("h:mm:ss" in columns 12 to 18).
long runSeconds(const AnalysisLine& line) {
  int h = 0;
  int m = 0;
  int sec = 0;
  const std::string text = readAnalysisLineFields(line.data()).runTime;
  if (std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &sec) != 3) return 0;
  return h * 3600L + m * 60L + sec;
}

// The line the run starts at: --start-line (or --start) as given, or for --from the first line
// at that many whole run-time seconds, as graph's --from picks its first line. After fail()
// nothing when the log has no such line.
std::optional<long> startLine(const ParsedArgs& args, LogLineStream& lines) {
  AnalysisLine line{};
  const auto readLine = [&](long i) {
    return lines.read(i * kAnalysisLineSize, line.data(), line.size()) == line.size();
  };
  if (const std::optional<double> from = args.number("--from")) {
    const long seconds = static_cast<long>(std::ceil(*from));
    for (long i = 0; readLine(i); ++i) {
      if (runSeconds(line) >= seconds) return i;
    }
    fail("no line of " + *args.text("--from") + " run-time seconds or later in " +
         args.operands[0]);
    return std::nullopt;
  }
  const long start =
      static_cast<long>(args.number("--start-line").value_or(args.number("--start").value_or(0)));
  if (!readLine(start)) {
    const long count = lines.size() / kAnalysisLineSize;
    fail("start line " + std::to_string(start) + " is past the last line (" +
         std::to_string(count) + " lines)");
    return std::nullopt;
  }
  return start;
}

int runQuarter(const ParsedArgs& args) {
  const int starts =
      int{args.has("--start-line")} + int{args.has("--from")} + int{args.has("--start")};
  if (starts != 1) {
    return fail("give one of --start-line N and --from S (see arvtool quarter --help)");
  }
  const std::optional<AnalysisToolArgs> parsed = analysisToolArgs(args);
  if (!parsed) return 2;
  const std::optional<Settings> settings = loadAnalysisToolSettings(*parsed);
  if (!settings) return 2;

  AnalysisToolSession session(*settings);
  // Only the lines from the start to the 1/4 mile are made, one at a time.
  LogLineStream lines(parsed->log, session.context());
  if (!lines.isOpen()) return 1;
  const std::optional<long> start = startLine(args, lines);
  if (!start) return 2;
  const QuarterMileResult r = computeQuarterMile(lines, *start, settings->kphOrMph == 1);
  if (args.has("--csv")) {
    const std::string csvText = quarterMileResultsCsv(r, splitPath(args.operands[0]).name);
    const bool written = std::fwrite(csvText.data(), 1, csvText.size(), stdout) == csvText.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
  }
  std::printf("zeroToSixty %.6f\n", r.zeroToSixty);
  std::printf("sixtyFoot %.6f\n", r.sixtyFoot);
  std::printf("threeThirtyFoot %.6f\n", r.threeThirtyFoot);
  std::printf("eighthMile %.6f\n", r.eighthMile);
  std::printf("eighthMileSpeed %.6f\n", r.eighthMileSpeed);
  std::printf("quarterMile %.6f\n", r.quarterMile);
  std::printf("quarterMileSpeed %.6f\n", r.quarterMileSpeed);
  std::printf("runTime %s\n", r.runTime.c_str());
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

ARV_COMMAND("quarter", kOperands, kOptions,
            "quarter-mile times and trap speeds of the run from a line of LOG", runQuarter);

}  // namespace arv::tool
