// One pass over a log writing the dump rows.
#include "analysis/log_dump.h"

#include <sys/stat.h>

#include "acquisition/log_frames.h"
#include "analysis/analysis_build.h"
#include "analysis/analysis_line.h"
#include "analysis/log_progress.h"

namespace arv {

namespace {

// Turns a binary log into a text dump in a single pass. Both entry points open the log and hand it
// with an output stream to dumpFrames, which takes each good frame through channel conversion and
// engine decoding to a formatted row. The channel state in the context carries over from frame to
// frame and supplies the column widths, so the order of conversion and formatting matters. Write
// failures are collected as messages in the result, whose status stays Written.
bool writeText(std::FILE* out, const std::string& text) {
  const std::string stored = toCrLf(text);
  return std::fwrite(stored.data(), 1, stored.size(), out) == stored.size();
}

// Everything between opening and closing the two files.
void dumpFrames(std::FILE* log, std::FILE* out, AnalysisContext& context, LogDumpResult& result) {
  const Settings& settings = context.settings;
  const DumpUnits units = dumpUnitsOf(settings);
  const bool singleHeader = settings.anaSHeader == 1;
  ProgressSink* progress = context.progress;
  beginLogProgress(progress, log);

  LogFrames frames(context.source, log);

  // An all-zero frame sets the channel column widths of the header and starts the filters.
  const DataFrame zero{};
  convertChannels(context.channels, zero.data(), settings.userDevices, true);

  std::string text;
  text.reserve(2048);
  if (singleHeader) {
    formatDumpHeader(text, settings, context.channels);
    if (!writeText(out, text)) result.messages.push_back({kDumpWriteErrorText, kWriteErrorCaption});
  }

  const DecodeUnits decodeUnits = decodeUnitsOf(settings);
  // No second of a run time matches -1, so the first good frame gets a header.
  int previousSeconds = -1;
  while (frames.nextGood()) {
    const uint8_t* payload = frames.payload().data();
    text.clear();
    if (!singleHeader) {
      formatDumpMarkerLine(text, frames.markText(), frames.timeText());
      // Only a change in the second of the minute counts: 59 s to 60 s goes from 59 to 0 and
      // prints a header, while consecutive frames exactly a minute apart do not.
      const int seconds = runtimeSeconds(payload) % 60;
      // The header still shows the widths of the previous frame's channel values.
      if (seconds != previousSeconds) {
        formatDumpHeader(text, settings, context.channels);
        previousSeconds = seconds;
      }
    }
    // Has to run before the row is formatted, which takes the wideband value and the channel texts
    // from this state.
    convertChannels(context.channels, payload, settings.userDevices, true);
    const EngineValues values = decodeEngineValues(payload, decodeUnits);
    formatDumpRow(text, payload, values, context.channels.preferredWideband, units,
                  dumpChannelColumns(context.channels));
    if (!writeText(out, text)) {
      result.messages.push_back({kDumpWriteErrorText, kWriteErrorCaption});
      // Stopping at the first failed row keeps the same message from being added for every later
      // frame.
      break;
    }
    // Counted after the write, so a row that failed is not included.
    ++result.rows;
    if (result.rows % kFramesPerProgressStep == 0 && progress != nullptr) progress->step();
  }
}

}  // namespace

DumpUnits dumpUnitsOf(const Settings& settings) {
  // Only the value 1 selects CSV or km/h; any other setting means text or mph.
  return {settings.anaCsv == 1 ? DumpForm::Csv : DumpForm::Text, settings.kphOrMph == 1,
          settings.transType};
}

std::vector<DumpChannelColumn> dumpChannelColumns(const ChannelState& channels) {
  std::vector<DumpChannelColumn> columns;
  for (const AdcChannel& ch : channels.channels) {
    // Header and rows both get their columns here, so an inactive channel is missing from both and
    // the columns still agree.
    if (ch.active) columns.push_back({ch.displayWidth, ch.shortName, ch.valueText});
  }
  return columns;
}

void formatDumpHeader(std::string& line, const Settings& settings, const ChannelState& channels) {
  formatDumpHeader(line, dumpUnitsOf(settings), dumpChannelColumns(channels));
}

bool sameFile(const std::string& a, const std::string& b) {
  struct stat first {};
  struct stat second {};
  if (::stat(a.c_str(), &first) != 0 || ::stat(b.c_str(), &second) != 0) return false;
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

LogDumpResult writeLogDump(const std::string& logPath, const std::string& outputPath,
                           AnalysisContext& context) {
  LogDumpResult result;
  std::FILE* log = std::fopen(logPath.c_str(), "rb");
  if (log == nullptr) return {DumpStatus::LogUnreadable, 0, {}};
  // Checked before the output is opened: opening it for writing would already empty the log.
  if (sameFile(logPath, outputPath)) {
    std::fclose(log);
    return {DumpStatus::OutputIsInput, 0, {{kOutputIsInputText, kAnalysisOpenErrorCaption}}};
  }
  std::FILE* out = std::fopen(outputPath.c_str(), "wb");
  if (out == nullptr) {
    std::fclose(log);
    return {DumpStatus::OutputUnopenable, 0, {{kOutputOpenErrorText, kAnalysisOpenErrorCaption}}};
  }
  dumpFrames(log, out, context, result);
  std::fclose(log);
  // Buffered output may reach the disk only on closing, so a full disk can first show up here,
  // after every row seemed to succeed.
  if (std::fclose(out) != 0) result.messages.push_back({kDumpCloseErrorText, kWriteErrorCaption});
  // The early returns above skip this because progress is begun inside dumpFrames.
  if (context.progress != nullptr) context.progress->end();
  return result;
}

LogDumpResult writeLogDumpTo(const std::string& logPath, std::FILE* out, AnalysisContext& context) {
  LogDumpResult result;
  std::FILE* log = std::fopen(logPath.c_str(), "rb");
  if (log == nullptr) return {DumpStatus::LogUnreadable, 0, {}};
  dumpFrames(log, out, context, result);
  std::fclose(log);
  if (std::fflush(out) != 0) result.messages.push_back({kDumpCloseErrorText, kWriteErrorCaption});
  if (context.progress != nullptr) context.progress->end();
  return result;
}

}  // namespace arv
