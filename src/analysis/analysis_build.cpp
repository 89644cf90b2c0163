// The pass over a log that writes the analysis file.
#include "analysis/analysis_build.h"

#include <sys/stat.h>

#include "acquisition/frame_reader.h"
#include "analysis/analysis_line_format.h"

namespace arv {

namespace {

long fileSize(std::FILE* file) {
  struct stat st {};
  if (::fstat(::fileno(file), &st) != 0) return 0;
  return static_cast<long>(st.st_size);
}

}  // namespace

int buildAnalysisFile(const std::string& logPath, std::FILE* out, AnalysisContext& context,
                      long* lineCount) {
  if (lineCount != nullptr) *lineCount = 0;
  std::FILE* log = std::fopen(logPath.c_str(), "rb");
  if (log == nullptr) return -1;
  if (context.progress != nullptr)
    context.progress->begin(fileSize(log) / kLogBytesPerProgressStep);

  FrameSource& source = context.source;
  const SourceMode previousMode = source.setMode(SourceMode::Analysis);
  source.attachAnalysis(true, log);

  const DecodeUnits units = decodeUnitsOf(context.settings);
  DataFrame payload{};
  char timeText[kTimeTextBufferSize];
  char markText[kMarkTextBufferSize];
  long lines = 0;
  bool writeFailed = false;
  for (;;) {
    FrameStatus status = readFrame(source, payload.data(), timeText, markText);
    if (status == FrameStatus::NoMoreBytes) break;
    if (status != FrameStatus::Good) continue;
    const EngineValues values = decodeEngineValues(payload.data(), units);
    convertChannels(context.channels, payload.data(), context.settings.userDevices, false);
    const AnalysisLine line =
        formatAnalysisLine(payload.data(), values, lineFlagFor(markText, timeText),
                           context.channels.preferredWideband);
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) {
      writeFailed = true;
      break;
    }
    ++lines;
    if (lines % kFramesPerProgressStep == 0 && context.progress != nullptr) {
      context.progress->step();
    }
  }
  // Buffered lines that never reach the disk count as a failed write too.
  if (!writeFailed && std::fflush(out) != 0) writeFailed = true;
  if (writeFailed) informUser(context.dialogs, kAnalysisWriteErrorText, kWriteErrorCaption);

  source.attachAnalysis(false, nullptr);
  source.setMode(previousMode);
  std::fclose(log);
  if (context.progress != nullptr) context.progress->end();
  if (lineCount != nullptr) *lineCount = lines;
  return writeFailed ? -1 : 0;
}

}  // namespace arv
