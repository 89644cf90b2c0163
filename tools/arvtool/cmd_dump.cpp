// arvtool dump LOG: the log dump as a ".ARV" text table or, with --csv, a ".csv" file, named
// beside the log unless -o says otherwise ("-o -" writes it to standard output).
#include <cstdio>

#include "analysis/log_dump.h"
#include "analysis_tool.h"
#include "platform/output_buffer.h"
#include "tool_files.h"

namespace arv::tool {

namespace {

constexpr Operand kOperands[] = {kLogOperand};
constexpr Option kOptions[] = {
    kConfigOption,
    {"csv", 0, ValueKind::Flag, nullptr, "a CSV file (.csv) instead of the text table (.ARV)"},
    {"single-header", 0, ValueKind::Flag, nullptr, "the column heading once, not on every page"},
    {"", 'o', ValueKind::Stream, "OUT",
     "write to OUT instead of beside LOG (\"-\": standard output)"},
};

int runDump(const ParsedArgs& args) {
  const std::optional<AnalysisToolArgs> parsed = analysisToolArgs(args);
  if (!parsed) return 2;
  const std::optional<Settings> settings = loadAnalysisToolSettings(*parsed);
  if (!settings) return 2;

  AnalysisToolSession session(*settings);
  Settings& s = session.settings();
  if (parsed->csv) s.anaCsv = 1;
  if (parsed->singleHeader) s.anaSHeader = 1;
  LogDumpResult written;
  // A log read from standard input has no place beside it: its dump goes to standard output.
  if ((parsed->output && *parsed->output == "-") || (!parsed->output && args.operands[0] == "-")) {
    useLargeStdoutBuffer();
    written = writeLogDumpTo(parsed->log, stdout, session.context());
  } else {
    // The name beside the log may be the log itself (a log named "run.csv" dumped with --csv);
    // the dump refuses to write over it.
    const std::string out =
        parsed->output ? *parsed->output : dumpOutputPath(parsed->log, dumpUnitsOf(s).form);
    if (!checkOutputFile(out)) return 2;
    written = writeLogDump(parsed->log, out, session.context());
  }
  session.report(written.messages);
  return written.ok() ? 0 : 1;
}

}  // namespace

ARV_COMMAND("dump", kOperands, kOptions,
            "dump LOG as a text table (.ARV) or CSV file (.csv) beside it, CR LF lines", runDump);

}  // namespace arv::tool
