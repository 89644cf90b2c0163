// arvtool table LOG --channel NAME: the log over the VE table's RPM × MAP cells, the numbers the
// desktop program's "Log Table" window shows, as aligned text or CSV.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "analysis/log_table/table_text.h"
#include "analysis_tool.h"
#include "platform/file_replace.h"
#include "tool_files.h"

namespace arv::tool {

namespace {

constexpr const char* kUsage =
    "LOG [--channel NAME] [--stat mean|min|max|count|sum] [--target-afr] [--target-ratio] "
    "[--tps LO:HI] [--min-cts C] [--no-enrichment] [--holdoff N] [--loop closed|open] "
    "[--lines FIRST:LAST] [--min-count N] [--rows 32|35] [--csv] [-o OUT] [--config CFG]";

struct TableArgs {
  AnalysisToolArgs analysis;
  LogTableOptions options;
  bool statGiven = false;
  bool csv = false;
};

struct StatName {
  const char* name;
  TableStat stat;
};
constexpr StatName kStatNames[] = {{"mean", TableStat::Mean},
                                   {"min", TableStat::Min},
                                   {"max", TableStat::Max},
                                   {"count", TableStat::Count},
                                   {"sum", TableStat::Sum}};

bool parseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  out = v;
  return true;
}

bool parseCount(const std::string& text, long lowest, long highest, long& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || v < lowest || v > highest) return false;
  out = v;
  return true;
}

// "LO:HI" with LO ≤ HI.
bool parsePair(const std::string& text, double& low, double& high) {
  const size_t colon = text.find(':');
  return colon != std::string::npos && parseNumber(text.substr(0, colon), low) &&
         parseNumber(text.substr(colon + 1), high) && low <= high;
}

// fail() for an option's bad value.
bool refuse(const std::string& message) {
  fail(message);
  return false;
}

std::string channelNames() {
  std::string names;
  for (const TableChannelSpec& spec : kTableChannels) names += std::string(" ") + spec.name;
  return names;
}

// One of the table's own options at args[i] (with its value after it); false with fail() for a
// bad value, nothing when args[i] is not one of them.
std::optional<bool> tableOption(const Args& args, size_t& i, TableArgs& out) {
  const std::string& a = args[i];
  LogTableOptions& o = out.options;
  if (a == "--target-afr" || a == "--target-ratio") {
    o.target = a == "--target-afr" ? TableTarget::Difference : TableTarget::Ratio;
    return true;
  }
  if (a == "--no-enrichment") {
    o.noEnrichment = true;
    return true;
  }
  if (a == "--csv") {
    out.csv = true;
    return true;
  }
  const bool valued = a == "--channel" || a == "--stat" || a == "--tps" || a == "--min-cts" ||
                      a == "--holdoff" || a == "--loop" || a == "--lines" || a == "--min-count" ||
                      a == "--rows";
  if (!valued) return std::nullopt;
  if (i + 1 >= args.size()) return refuse(a + " needs a value");
  const std::string& v = args[++i];
  double low = 0;
  double high = 0;
  long n = 0;
  if (a == "--channel") {
    const std::optional<int> channel = tableChannelNamed(v);
    if (!channel) return refuse("--channel takes one of" + channelNames());
    o.channel = *channel;
  } else if (a == "--stat") {
    const auto* found = std::find_if(std::begin(kStatNames), std::end(kStatNames),
                                     [&](const StatName& s) { return v == s.name; });
    if (found == std::end(kStatNames)) return refuse("--stat takes mean, min, max, count or sum");
    o.stat = found->stat;
    out.statGiven = true;
  } else if (a == "--tps") {
    if (!parsePair(v, low, high)) return refuse("--tps needs LO:HI in per cent, LO at most HI");
    o.tpsLow = low;
    o.tpsHigh = high;
  } else if (a == "--min-cts") {
    if (!parseNumber(v, low)) return refuse("--min-cts needs a temperature");
    o.minCoolant = low;
  } else if (a == "--holdoff") {
    if (!parseCount(v, 0, 100000, n)) return refuse("--holdoff needs a line count from 0");
    o.enrichmentHoldoff = static_cast<int>(n);
  } else if (a == "--loop") {
    if (v != "closed" && v != "open") return refuse("--loop takes closed or open");
    o.loop = v == "closed" ? TableLoop::ClosedOnly : TableLoop::OpenOnly;
  } else if (a == "--lines") {
    const size_t colon = v.find(':');
    long first = 0;
    long last = 0;
    if (colon == std::string::npos || !parseCount(v.substr(0, colon), 0, LONG_MAX, first) ||
        !parseCount(v.substr(colon + 1), first, LONG_MAX, last)) {
      return refuse("--lines needs FIRST:LAST line numbers from 0, FIRST at most LAST");
    }
    o.firstLine = first;
    o.lastLine = last;
  } else if (a == "--min-count") {
    if (!parseCount(v, 1, 1000000, n)) return refuse("--min-count needs a count from 1");
    o.minCount = static_cast<int>(n);
  } else {
    if (v != "32" && v != "35") return refuse("--rows takes 32 or 35");
    o.rows = v == "32" ? 32 : 35;
  }
  return true;
}

std::optional<TableArgs> parseTableArgs(const Args& args) {
  TableArgs out;
  Args rest;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::optional<bool> taken = tableOption(args, i, out);
    if (taken && !*taken) return std::nullopt;
    if (!taken) rest.push_back(args[i]);
  }
  std::optional<AnalysisToolArgs> analysis = parseAnalysisToolArgs(rest, {.output = true}, kUsage);
  if (!analysis) return std::nullopt;
  if (out.options.target != TableTarget::None && out.options.channel != kWidebandTableChannel) {
    fail("--target-afr and --target-ratio compare the WB channel with the commanded AFR");
    return std::nullopt;
  }
  // Knock is counted: its cells add the counter's rises up unless another statistic is asked.
  if (out.options.channel == kKnockTableChannel && !out.statGiven) {
    out.options.stat = TableStat::Sum;
  }
  out.analysis = std::move(*analysis);
  return out;
}

int runTable(const Args& args) {
  const std::optional<TableArgs> parsed = parseTableArgs(args);
  if (!parsed) return 2;
  const std::optional<std::string>& output = parsed->analysis.output;
  const bool toStdout = !output || *output == "-";
  const std::string& log = parsed->analysis.log;
  if (!toStdout && !checkOutputFile(*output, {log, parsed->analysis.config.value_or("")})) {
    return 2;
  }
  const std::optional<Settings> settings = loadAnalysisToolSettings(parsed->analysis);
  if (!settings) return 2;

  AnalysisToolSession session(*settings);
  std::optional<AnalysisToolLines> lines = session.buildLines(parsed->analysis.log);
  if (!lines) return 1;
  MemoryLineStore store(std::move(lines->text));
  const TableLines table =
      TableLines::fromLines(store, lines->knockCounts, lines->commandedAfr, lines->vePercent);
  const std::string text = logTableText(buildLogTable(table, parsed->options),
                                        parsed->csv ? TableTextForm::Csv : TableTextForm::Aligned);

  if (!toStdout) {
    const ReplaceResult written = replaceFile(*output, text);
    if (!written.ok()) return fail("cannot write " + *output + ": " + written.reason);
    return 0;
  }
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (!written || std::fflush(stdout) != 0) return fail("cannot write standard output");
  return 0;
}

}  // namespace

ARV_COMMAND("table", kUsage,
            "tabulate a channel of LOG over the VE table's RPM x MAP cells, as text or CSV",
            runTable);

}  // namespace arv::tool
