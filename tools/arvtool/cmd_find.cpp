// arvtool find LOG EXPR: the stretches of LOG's analysis lines where the condition EXPR holds,
// each with its lines, run times, length and the largest value of every field EXPR names.
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_line.h"
#include "analysis/log_find/find_scan.h"
#include "analysis/quarter_mile.h"
#include "analysis_tool.h"
#include "tool_files.h"

namespace arv::tool {

namespace {

// The names a condition may use, for the completion.
std::vector<std::string> fieldNames() {
  // The loop counts from 0 up to and including FindField::Time, so Time has to stay the last
  // enumerator and the values have to run without gaps. A field placed after Time would be missing
  // from the completion.
  std::vector<std::string> names;
  for (int f = 0; f <= static_cast<int>(FindField::Time); ++f) {
    names.emplace_back(findFieldName(static_cast<FindField>(f)));
  }
  return names;
}

constexpr Operand kOperands[] = {kLogOperand,
                                 {"EXPR", FileKind::Any, nullptr, false, false, fieldNames}};
constexpr Option kOptions[] = {
    kConfigOption,
    {"csv", 0, ValueKind::Flag, nullptr, "a heading line and one comma-separated row a stretch"},
};

struct FindArgs {
  AnalysisToolArgs tool;
  std::string condition;
};

// The condition is kept as plain text here. Parsing it needs the speed unit from the settings,
// which runFind loads only after this returns.
std::optional<FindArgs> parseFindArgs(const ParsedArgs& args) {
  std::optional<AnalysisToolArgs> tool = analysisToolArgs(args);
  if (!tool) return std::nullopt;
  return FindArgs{std::move(*tool), args.operands.at(1)};
}

// Analysis lines are records of one fixed size, so line N starts at N * kAnalysisLineSize and its
// run time is the seven characters from column 12, as in "0:01:25". LINE must lie inside LINES,
// since substr throws when its start is past the end.
std::string runTimeOf(const std::string& lines, long line) {
  return lines.substr(static_cast<size_t>(line * kAnalysisLineSize + 12), 7);
}

void printStretches(const std::vector<FindStretch>& stretches, const FindCondition& condition,
                    const std::string& lines, bool csv) {
  const char* sep = csv ? "," : "  ";
  const char* eol = csv ? "\r\n" : "\n";  // CR LF in the CSV, as the other CSV outputs have
  if (csv) {
    std::printf("first,last,start,end,seconds");
  } else {
    std::printf("%8s%s%8s%s%7s%s%7s%s%8s", "first", sep, "last", sep, "start", sep, "end", sep,
                "seconds");
  }
  // One heading is written for each named field, and further down one value for each entry of a
  // stretch's maxima. The two lists must have the same length and order, or values end up under
  // the wrong heading.
  for (FindField f : condition.namedFields()) {
    const std::string name = "max " + std::string(findFieldName(f));
    std::printf(csv ? ",%s" : "  %10s", csv ? std::string(findFieldName(f)).c_str() : name.c_str());
  }
  std::printf("%s", eol);
  for (const FindStretch& s : stretches) {
    const double seconds = static_cast<double>(s.lines()) / kFramesPerSecond;
    const std::string start = runTimeOf(lines, s.first);
    const std::string end = runTimeOf(lines, s.last);
    if (csv) {
      std::printf("%ld,%ld,%s,%s,%.2f", s.first, s.last, start.c_str(), end.c_str(), seconds);
    } else {
      std::printf("%8ld%s%8ld%s%7s%s%7s%s%8.2f", s.first, sep, s.last, sep, start.c_str(), sep,
                  end.c_str(), sep, seconds);
    }
    for (double m : s.maxima) std::printf(csv ? ",%g" : "  %10g", m);
    std::printf("%s", eol);
  }
  if (!csv) {
    // The closing count belongs to the text table alone, so that the CSV holds nothing but its
    // heading and rows.
    std::printf("%zu stretch%s, %ld line%s\n", stretches.size(), stretches.size() == 1 ? "" : "es",
                matchingLineCount(stretches), matchingLineCount(stretches) == 1 ? "" : "s");
  }
}

int runFind(const ParsedArgs& args) {
  const std::optional<FindArgs> parsed = parseFindArgs(args);
  if (!parsed) return 2;
  const std::optional<Settings> settings = loadAnalysisToolSettings(parsed->tool);
  if (!settings) return 2;
  FindError error;
  // Parsing comes after the settings, which say whether speeds are in km/h, and before the log is
  // read, so a mistyped condition is told without waiting for a long log.
  const std::optional<FindCondition> condition =
      FindCondition::parse(parsed->condition, settings->kphOrMph == 1, &error);
  if (!condition) return fail("condition: " + error.message());

  AnalysisToolSession session(*settings);
  std::optional<AnalysisToolLines> lines = session.buildLines(parsed->tool.log);
  if (!lines) return 2;
  // The text is moved into the store, so from here on the lines are read through store.bytes() and
  // not lines->text. The knock counts stay in LINES and are still valid for the scan.
  MemoryLineStore store(std::move(lines->text));
  const std::vector<FindStretch> stretches = findStretches(*condition, store, lines->knockCounts);
  printStretches(stretches, *condition, store.bytes(), parsed->tool.csv);
  // Output is buffered, so a full disk or a closed pipe may show up only at this flush. It gets
  // status 2, apart from 1 for no stretch and 0 for at least one.
  if (std::fflush(stdout) != 0) return 2;
  return stretches.empty() ? 1 : 0;
}

}  // namespace

ARV_COMMAND("find", kOperands, kOptions,
            "print the stretches of LOG's lines where the condition EXPR holds (status 1: none)",
            runFind);

}  // namespace arv::tool
