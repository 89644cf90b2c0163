// The pass over a log that writes the analysis file.
#include "analysis/analysis_build.h"

#include "acquisition/log_frames.h"
#include "analysis/analysis_line_format.h"
#include "analysis/log_progress.h"
#include "platform/output_buffer.h"
#include "platform/regular_open.h"

namespace arv {

namespace {

// One line per good frame; false when a write failed.
bool writeLines(LogFrames& frames, std::FILE* out, AnalysisContext& context, LineValues lineValues,
                long& lines, AnalysisBuildResult& result) {
  // Taken once before the loop, so one pass decodes all its lines in the same units.
  const DecodeUnits units = decodeUnitsOf(context.settings);
  FieldMemos memos;
  // The cancel flag is tested before a frame is fetched. A cancel and the end of the log both
  // leave the loop with true, so the caller has to poll the flag again to tell them apart.
  while (!context.cancelled() && frames.nextGood()) {
    const uint8_t* payload = frames.payload().data();
    const EngineValues values = decodeEngineValues(payload, units);
    // Must run before the line is formatted, which takes the wideband value from these channels.
    convertChannels(context.channels, payload, context.settings.userDevices, false);
    const AnalysisLine line =
        formatAnalysisLine(payload, values, lineFlagFor(frames.markText(), frames.timeText()),
                           context.channels.preferredWideband, &memos);
    // Returning before the count and the pushes keeps a failed line out of both.
    if (std::fwrite(line.data(), 1, line.size(), out) != line.size()) return false;
    ++lines;
    // The three vectors grow together, so index i in each belongs to line i of the file.
    if (lineValues == LineValues::Kept) {
      result.knockCounts.push_back(static_cast<uint16_t>(values.knkCt));
      result.commandedAfr.push_back(static_cast<float>(values.afr));
      result.vePercent.push_back(static_cast<float>(values.ve));
    }
    // Tests the count after its increment: 40 lines give two steps, at 17 and 34.
    if (lines % kFramesPerProgressStep == 0 && context.progress != nullptr) {
      context.progress->step();
    }
  }
  return true;
}

}  // namespace

AnalysisBuildResult buildAnalysisFile(const std::string& logPath, std::FILE* out,
                                      AnalysisContext& context, LineValues lineValues) {
  ReadBuffer logBuffer;  // declared before the log it serves, so it outlives the close
  const UniqueFile log = fopenForReading(logPath);
  AnalysisBuildResult result;
  // Leaves before the progress bar begins, so no end() is owed.
  if (!log) {
    result.status = BuildStatus::LogUnreadable;
    return result;
  }
  logBuffer.attachTo(log.get());
  beginLogProgress(context.progress, log.get());

  long lines = 0;
  bool writeFailed = false;
  {
    LogFrames frames(context.source, log.get());
    writeFailed = !writeLines(frames, out, context, lineValues, lines, result);
    result.checksumErrors = frames.checksumErrors();
    // Buffered lines that never reach the disk count as a failed write too.
    if (!writeFailed && std::fflush(out) != 0) writeFailed = true;
  }
  if (context.progress != nullptr) context.progress->end();
  result.lines = lines;
  // A failed write takes precedence over a cancel, so its message is not lost.
  if (!writeFailed && context.cancelled()) {
    result.status = BuildStatus::Cancelled;
  } else if (writeFailed) {
    result.status = BuildStatus::WriteFailed;
    result.message = UserMessage{kAnalysisWriteErrorText, kWriteErrorCaption};
  }
  return result;
}

}  // namespace arv
