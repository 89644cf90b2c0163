// arvtool analyze LOG: writes the analysis file of LOG, 109-byte lines with CR LF, to standard
// output or to the file of -o.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "analysis/analysis_build.h"
#include "analysis_tool.h"
#include "platform/output_buffer.h"

namespace arv::tool {

namespace {

constexpr const char* kUsage = "LOG [--config CFG] [-o OUT]";

int runAnalyze(const Args& args) {
  const std::optional<AnalysisToolArgs> parsed =
      parseAnalysisToolArgs(args, {.output = true}, kUsage);
  if (!parsed) return 2;
  const std::optional<Settings> settings = loadAnalysisToolSettings(*parsed);
  if (!settings) return 2;

  const bool toStdout = !parsed->output || *parsed->output == "-";
  OutputBuffer fileBuffer;
  std::FILE* out = toStdout ? stdout : std::fopen(parsed->output->c_str(), "wb");
  if (out == nullptr) return fail("cannot create " + *parsed->output + ": " + std::strerror(errno));
  if (toStdout) {
    useLargeStdoutBuffer();
  } else {
    fileBuffer.attachTo(out);
  }

  AnalysisToolSession session(*settings);
  const AnalysisBuildResult built = buildAnalysisFile(parsed->log, out, session.context());
  session.report(built.message);
  const bool closed = toStdout || std::fclose(out) == 0;
  if (!closed) std::fprintf(stderr, "arvtool: cannot write %s\n", parsed->output->c_str());
  return built.ok() && closed ? 0 : 1;
}

}  // namespace

ARV_COMMAND("analyze", kUsage, "write the analysis file of LOG (109-byte lines, CR LF)",
            runAnalyze);

}  // namespace arv::tool
