// The pass over a log that writes the analysis file.
#include "analysis/analysis_build.h"

#include <sys/stat.h>

#include "acquisition/log_frames.h"
#include "analysis/analysis_line_format.h"

namespace arv {

namespace {

long fileSize(std::FILE* file) {
  struct stat st {};
  if (::fstat(::fileno(file), &st) != 0) return 0;
  return static_cast<long>(st.st_size);
}

// One line per good frame; false when a write failed.
bool writeLines(LogFrames& frames, std::FILE* out, AnalysisContext& context, long& lines) {
  const DecodeUnits units = decodeUnitsOf(context.settings);
  while (frames.nextGood()) {
    const uint8_t* payload = frames.payload().data();
    const EngineValues values = decodeEngineValues(payload, units);
    convertChannels(context.channels, payload, context.settings.userDevices, false);
    const AnalysisLine line =
        formatAnalysisLine(payload, values, lineFlagFor(frames.markText(), frames.timeText()),
                           context.channels.preferredWideband);
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) return false;
    ++lines;
    if (lines % kFramesPerProgressStep == 0 && context.progress != nullptr) {
      context.progress->step();
    }
  }
  return true;
}

}  // namespace

int buildAnalysisFile(const std::string& logPath, std::FILE* out, AnalysisContext& context,
                      long* lineCount) {
  if (lineCount != nullptr) *lineCount = 0;
  std::FILE* log = std::fopen(logPath.c_str(), "rb");
  if (log == nullptr) return -1;
  if (context.progress != nullptr)
    context.progress->begin(fileSize(log) / kLogBytesPerProgressStep);

  long lines = 0;
  bool writeFailed = false;
  {
    LogFrames frames(context.source, log);
    writeFailed = !writeLines(frames, out, context, lines);
    // Buffered lines that never reach the disk count as a failed write too.
    if (!writeFailed && std::fflush(out) != 0) writeFailed = true;
    if (writeFailed) informUser(context.dialogs, kAnalysisWriteErrorText, kWriteErrorCaption);
  }
  std::fclose(log);
  if (context.progress != nullptr) context.progress->end();
  if (lineCount != nullptr) *lineCount = lines;
  return writeFailed ? -1 : 0;
}

}  // namespace arv
