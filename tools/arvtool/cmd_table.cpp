// arvtool table LOG --channel NAME: the log over the VE table's RPM × MAP cells, the numbers the
// desktop program's "Log Table" window shows, as aligned text or CSV.
#include <algorithm>
#include <cerrno>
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

// Turns a channel of a log into a table of cells and sends it to standard output or a file.
// runTable drives it: parseTableArgs reads the table's own options first, then the shared analysis
// arguments, and then settles the choices that depend on several options. The output path and the
// settings are dealt with before the analysis starts. The session's lines go into a store, from
// which the table and then the complete text are made, and writing comes last. Exit status 1 means
// the lines could not be built; bad arguments, settings or output give 2.
std::vector<std::string> tableChannelNames() {
  std::vector<std::string> names;
  for (const TableChannelSpec& spec : kTableChannels) names.emplace_back(spec.name);
  return names;
}

constexpr Operand kOperands[] = {kLogOperand};
// A word added to the choices of --stat also needs a row in kStatNames, because readTableOptions
// uses the row it finds there directly.
constexpr Option kOptions[] = {
    {"channel", 0, ValueKind::Names, "NAME", "the channel to tabulate (default WB)", 0, 0, nullptr,
     FileKind::Any, false, tableChannelNames},
    {"stat", 0, ValueKind::Choice, "STAT", "what each cell shows (default mean)", 0, 0,
     "mean|min|max|count|sum"},
    {"target-afr", 0, ValueKind::Flag, nullptr, "WB minus the commanded AFR (lean is positive)"},
    {"target-ratio", 0, ValueKind::Flag, nullptr, "WB divided by the commanded AFR"},
    {"tps", 0, ValueKind::Text, "LO:HI", "only lines with the throttle from LO to HI per cent"},
    {"min-cts", 0, ValueKind::Number, "C", "only lines with the coolant at C degrees or more",
     -1000, 1000},
    {"no-enrichment", 0, ValueKind::Flag, nullptr,
     "leave out enrichment lines and the --holdoff lines after"},
    {"holdoff", 0, ValueKind::Integer, "N", "lines left out after enrichment (default 34)", 0,
     100000},
    {"loop", 0, ValueKind::Choice, "LOOP", "closed-loop or open-loop lines only", 0, 0,
     "closed|open"},
    {"lines", 0, ValueKind::Text, "FIRST:LAST", "only analysis lines FIRST to LAST (from 0)"},
    {"min-count", 0, ValueKind::Integer, "N", "a cell of fewer lines stays blank (default 3)", 1,
     1000000},
    {"rows", 0, ValueKind::Choice, "ROWS", "the table's rows (default: 35 from 6688 RPM)", 0, 0,
     "32|35"},
    kCsvOption,
    {"", 'o', ValueKind::Stream, "OUT", "write to OUT (default, or \"-\": standard output)"},
    kConfigOption,
};

// statGiven records that --stat was typed, so parseTableArgs can tell an explicit "mean" from the
// default when it picks the statistic for knock.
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

// Takes the text only as a whole: "12x" stops at the x and is refused, and so is text without
// digits, where end stays at the start. errno is cleared first because strtod sets it on a range
// error but does not reset it on success. out keeps its old value on failure.
bool parseNumber(const std::string& text, double& out) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end == text.c_str() || *end != '\0') return false;
  out = v;
  return true;
}

// Accepts whole decimal text of at least lowest, the bound included. Base 10 is fixed, so "010" is
// ten and not an octal eight.
bool parseLine(const std::string& text, long lowest, long& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || v < lowest) return false;
  out = v;
  return true;
}

// "LO:HI" with LO ≤ HI.
bool parsePair(const std::string& text, double& low, double& high) {
  const size_t colon = text.find(':');
  // The colon test has to come first, since the substr calls rely on its position. A second colon
  // ends up in the HI part and makes parseNumber refuse it. NaN on either side fails low <= high.
  // low may already be changed when HI is refused, so the caller copies the pair only on success.
  return colon != std::string::npos && parseNumber(text.substr(0, colon), low) &&
         parseNumber(text.substr(colon + 1), high) && low <= high;
}

// fail() for an option's bad value.
bool refuse(const std::string& message) {
  // The result of fail() is 2, which would convert to true in a bool function, so it is dropped
  // and false returned instead.
  fail(message);
  return false;
}

// Each name brings its own leading space, so the list can follow "takes one of" directly.
std::string channelNames() {
  std::string names;
  for (const TableChannelSpec& spec : kTableChannels) names += std::string(" ") + spec.name;
  return names;
}

// The table's own options; false after fail() for a value the table cannot take.
bool readTableOptions(const ParsedArgs& args, TableArgs& out) {
  LogTableOptions& o = out.options;
  if (args.has("--target-afr")) o.target = TableTarget::Difference;
  // Read after --target-afr, so the ratio wins when both flags are given.
  if (args.has("--target-ratio")) o.target = TableTarget::Ratio;
  o.noEnrichment = args.has("--no-enrichment");
  out.csv = args.has("--csv");
  double low = 0;
  double high = 0;
  if (const std::optional<std::string> v = args.text("--channel")) {
    const std::optional<int> channel = tableChannelNamed(*v);
    if (!channel) return refuse("--channel takes one of" + channelNames());
    o.channel = *channel;
  }
  if (const std::optional<std::string> v = args.text("--stat")) {
    const auto* found = std::find_if(std::begin(kStatNames), std::end(kStatNames),
                                     [&](const StatName& s) { return *v == s.name; });
    o.stat = found->stat;
    out.statGiven = true;
  }
  if (const std::optional<std::string> v = args.text("--tps")) {
    if (!parsePair(*v, low, high)) return refuse("--tps needs LO:HI in per cent, LO at most HI");
    o.tpsLow = low;
    o.tpsHigh = high;
  }
  if (const std::optional<double> v = args.number("--min-cts")) o.minCoolant = *v;
  if (const std::optional<double> v = args.number("--holdoff")) {
    o.enrichmentHoldoff = static_cast<int>(*v);
  }
  if (const std::optional<std::string> v = args.text("--loop")) {
    o.loop = *v == "closed" ? TableLoop::ClosedOnly : TableLoop::OpenOnly;
  }
  if (const std::optional<std::string> v = args.text("--lines")) {
    const size_t colon = v->find(':');
    long first = 0;
    long last = 0;
    // Reads FIRST before LAST because FIRST becomes the lowest value allowed for LAST. "10:20"
    // gives 10 and 20; "20:10" is refused since 10 is below 20, while "5:5" passes.
    if (colon == std::string::npos || !parseLine(v->substr(0, colon), 0, first) ||
        !parseLine(v->substr(colon + 1), first, last)) {
      return refuse("--lines needs FIRST:LAST line numbers from 0, FIRST at most LAST");
    }
    o.firstLine = first;
    o.lastLine = last;
  }
  if (const std::optional<double> v = args.number("--min-count")) {
    o.minCount = static_cast<int>(*v);
  }
  if (const std::optional<std::string> v = args.text("--rows")) o.rows = *v == "32" ? 32 : 35;
  return true;
}

// runTable turns nullopt into exit status 2 without a message of its own, so a new refusal added
// here has to print its reason first.
std::optional<TableArgs> parseTableArgs(const ParsedArgs& args) {
  TableArgs out;
  if (!readTableOptions(args, out)) return std::nullopt;
  std::optional<AnalysisToolArgs> analysis = analysisToolArgs(args);
  if (!analysis) return std::nullopt;
  // Tested after both readers have run, so the order in which --channel and the target flags were
  // typed does not matter.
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

int runTable(const ParsedArgs& args) {
  const std::optional<TableArgs> parsed = parseTableArgs(args);
  if (!parsed) return 2;
  const std::optional<std::string>& output = parsed->analysis.output;
  const bool toStdout = !output || *output == "-";
  const std::string& log = parsed->analysis.log;
  // Done before the analysis, so an output path that is refused costs no work on the log. The log
  // and the configuration file are passed along as the paths to check it against.
  if (!toStdout && !checkOutputFile(*output, {log, parsed->analysis.config.value_or("")})) {
    return 2;
  }
  const std::optional<Settings> settings = loadAnalysisToolSettings(parsed->analysis);
  if (!settings) return 2;

  AnalysisToolSession session(*settings);
  std::optional<AnalysisToolLines> lines = session.buildLines(parsed->analysis.log);
  if (!lines) return 1;
  // Only the text is moved out; the knock counts, commanded AFR and VE values are still read from
  // lines in the next statement.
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
  // Output is buffered, so a full disk may show up only at the flush; a short write and a failed
  // flush both count as failure.
  const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
  if (!written || std::fflush(stdout) != 0) return fail("cannot write standard output");
  return 0;
}

}  // namespace

ARV_COMMAND("table", kOperands, kOptions,
            "tabulate a channel of LOG over the VE table's RPM x MAP cells, as text or CSV",
            runTable);

}  // namespace arv::tool
