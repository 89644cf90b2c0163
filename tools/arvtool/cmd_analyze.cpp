// arvtool analyze LOG: writes the analysis file of LOG, 109-byte lines with CR LF, to standard
// output or to the file of -o.
#include <cstdio>
#include <optional>

#include "analysis/analysis_build.h"
#include "analysis_tool.h"
#include "platform/output_buffer.h"
#include "tool_files.h"

namespace arv::tool {

namespace {

constexpr Operand kOperands[] = {kLogOperand};
constexpr Option kOptions[] = {
    kConfigOption,
    {"", 'o', ValueKind::Stream, "OUT",
     "write the lines to OUT (default, or \"-\": standard output)"},
};

int runAnalyze(const ParsedArgs& args) {
  const std::optional<AnalysisToolArgs> parsed = analysisToolArgs(args);
  if (!parsed) return 2;
  const std::optional<Settings> settings = loadAnalysisToolSettings(*parsed);
  if (!settings) return 2;

  const bool toStdout = !parsed->output || *parsed->output == "-";
  OutputBuffer fileBuffer;  // declared before the stream it serves, so it outlives the close
  std::optional<FileReplacement> replacement;
  if (!toStdout) {
    if (!checkOutputFile(*parsed->output, {parsed->log, parsed->config.value_or("")})) return 2;
    replacement.emplace(*parsed->output);
  }
  std::FILE* out = toStdout ? stdout : replacement->stream();
  if (out == nullptr) {
    return fail("cannot create " + *parsed->output + ": " + replacement->status().reason);
  }
  if (toStdout) {
    useLargeStdoutBuffer();
  } else {
    fileBuffer.attachTo(out);
  }

  AnalysisToolSession session(*settings);
  // Only the file is wanted: memory stays the same for a log of any length.
  const AnalysisBuildResult built =
      buildAnalysisFile(parsed->log, out, session.context(), LineValues::Dropped);
  session.report(built.message);
  // A failed build leaves an existing output as it was.
  if (!built.ok()) {
    if (replacement && !replacement->status().ok()) {
      fail("cannot write " + *parsed->output + ": " + replacement->status().reason +
           " (the old file is kept)");
    }
    return 1;
  }
  return toStdout || commitOutput(*replacement, *parsed->output) ? 0 : 1;
}

}  // namespace

ARV_COMMAND("analyze", kOperands, kOptions,
            "write the analysis file of LOG (109-byte lines, CR LF)", runAnalyze);

}  // namespace arv::tool
