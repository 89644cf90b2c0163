// arvtool quarter LOG --start N: times a quarter-mile run from line N of LOG's analysis file and
// prints the results, one "name value" per line (times in seconds, speeds in mph), or with --csv
// a header row and the run's row.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "analysis/analysis_line.h"
#include "analysis/log_line_stream.h"
#include "analysis/quarter_mile.h"
#include "analysis/quarter_mile_results.h"
#include "analysis_tool.h"

namespace arv::tool {

namespace {

constexpr const char* kUsage = "LOG [--config CFG] --start N [--csv]";

int runQuarter(const Args& args) {
  Args rest;
  bool csv = false;
  for (const std::string& a : args) {
    if (a == "--csv") {
      csv = true;
    } else {
      rest.push_back(a);
    }
  }
  const std::optional<AnalysisToolArgs> parsed =
      parseAnalysisToolArgs(rest, {.start = true}, kUsage);
  if (!parsed) return 2;
  const std::optional<Settings> settings = loadAnalysisToolSettings(*parsed);
  if (!settings) return 2;

  AnalysisToolSession session(*settings);
  // Only the lines from the start to the 1/4 mile are made, one at a time.
  LogLineStream lines(parsed->log, session.context());
  if (!lines.isOpen()) return 1;
  const long start = *parsed->start;
  AnalysisLine first{};
  if (lines.read(start * kAnalysisLineSize, first.data(), first.size()) != first.size()) {
    const long count = lines.size() / kAnalysisLineSize;
    return fail("start line " + std::to_string(start) + " is past the last line (" +
                std::to_string(count) + " lines)");
  }
  const QuarterMileResult r = computeQuarterMile(lines, start, settings->kphOrMph == 1);
  if (csv) {
    const size_t slash = parsed->log.find_last_of('/');
    const std::string csvText = quarterMileResultsCsv(
        r, slash == std::string::npos ? parsed->log : parsed->log.substr(slash + 1));
    std::fwrite(csvText.data(), 1, csvText.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
  }
  const QuarterMileScale scale = quarterMileScale(r);
  std::printf("zeroToSixty %.6f\n", r.zeroToSixty);
  std::printf("sixtyFoot %.6f\n", r.sixtyFoot);
  std::printf("threeThirtyFoot %.6f\n", r.threeThirtyFoot);
  std::printf("eighthMile %.6f\n", r.eighthMile);
  std::printf("eighthMileSpeed %.6f\n", r.eighthMileSpeed);
  std::printf("quarterMile %.6f\n", r.quarterMile);
  std::printf("quarterMileSpeed %.6f\n", r.quarterMileSpeed);
  std::printf("runTime %s\n", r.runTime.c_str());
  std::printf("pixelsPerFrame %d\n", scale.pixelsPerFrame);
  std::printf("secondMarks %d\n", scale.secondMarks);
  return std::fflush(stdout) == 0 ? 0 : 1;
}

}  // namespace

ARV_COMMAND("quarter", kUsage, "quarter-mile times and trap speeds from analysis line N of LOG",
            runQuarter);

}  // namespace arv::tool
