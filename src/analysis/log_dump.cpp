// One pass over a log writing the dump rows.
#include "analysis/log_dump.h"

#include <sys/stat.h>

#include "acquisition/log_frames.h"
#include "analysis/analysis_build.h"
#include "analysis/analysis_line.h"
#include "analysis/log_progress.h"
#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/output_buffer.h"
#include "platform/regular_open.h"

namespace arv {

namespace {

bool writeText(std::FILE* out, const LineBuffer& text) {
  return std::fwrite(text.data(), 1, text.size(), out) == text.size();
}

// The active channels' columns, their value texts brought up to date in place.
void refreshChannelColumns(std::vector<DumpChannelColumn>& columns, const ChannelState& channels) {
  size_t n = 0;
  for (const AdcChannel& ch : channels.channels) {
    if (!ch.active) continue;
    if (n == columns.size()) columns.emplace_back();
    DumpChannelColumn& c = columns[n++];
    c.width = ch.displayWidth;
    c.name = ch.shortName;
    c.valueText = ch.valueText;
  }
  columns.resize(n);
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

  // Rows go out as the file stores them, CR LF included.
  LineBuffer text;
  std::vector<DumpChannelColumn> columns;
  refreshChannelColumns(columns, context.channels);
  if (singleHeader) {
    formatDumpHeader(text, LineEnd::CrLf, units, columns);
    if (!writeText(out, text)) result.messages.push_back({kDumpWriteErrorText, kWriteErrorCaption});
  }

  const DecodeUnits decodeUnits = decodeUnitsOf(settings);
  FieldMemos memos;
  int previousSeconds = -1;
  while (!context.cancelled() && frames.nextGood()) {
    const uint8_t* payload = frames.payload().data();
    text.clear();
    if (!singleHeader) {
      formatDumpMarkerLine(text, LineEnd::CrLf, frames.markText(), frames.timeText());
      const int seconds = runtimeSeconds(payload) % 60;
      // The header still shows the widths of the previous frame's channel values.
      if (seconds != previousSeconds) {
        formatDumpHeader(text, LineEnd::CrLf, units, columns);
        previousSeconds = seconds;
      }
    }
    convertChannels(context.channels, payload, settings.userDevices, true);
    refreshChannelColumns(columns, context.channels);
    const EngineValues values = decodeEngineValues(payload, decodeUnits);
    formatDumpRow(text, LineEnd::CrLf, payload, values, context.channels.preferredWideband, units,
                  columns, &memos);
    if (!writeText(out, text)) {
      result.messages.push_back({kDumpWriteErrorText, kWriteErrorCaption});
      break;
    }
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
  refreshChannelColumns(columns, channels);
  return columns;
}

void formatDumpHeader(std::string& line, const Settings& settings, const ChannelState& channels) {
  formatDumpHeader(line, dumpUnitsOf(settings), dumpChannelColumns(channels));
}

LogDumpResult writeLogDump(const std::string& logPath, const std::string& outputPath,
                           AnalysisContext& context) {
  LogDumpResult result;
  ReadBuffer logBuffer;  // declared before the log it serves, so it outlives the close
  const UniqueFile log = fopenForReading(logPath);
  if (!log) return {DumpStatus::LogUnreadable, 0, {}};
  logBuffer.attachTo(log.get());
  // Checked before the output is opened: opening it for writing would already empty the log.
  if (sameFile(logPath, outputPath)) {
    return {DumpStatus::OutputIsInput, 0, {{kOutputIsInputText, kAnalysisOpenErrorCaption}}};
  }
  OutputBuffer buffer;  // declared before the stream it serves, so it outlives the close
  // Written beside the output and renamed over it at the end: a failed dump keeps the old file.
  FileReplacement replacement(outputPath);
  std::FILE* out = replacement.stream();
  if (out == nullptr) {
    return {DumpStatus::OutputUnopenable, 0, {{kOutputOpenErrorText, kAnalysisOpenErrorCaption}}};
  }
  buffer.attachTo(out);
  dumpFrames(log.get(), out, context, result);
  if (context.cancelled()) {
    result.status = DumpStatus::Cancelled;
  } else if (const ReplaceResult written = replacement.commit(); !written.ok()) {
    // One message for the failure: a row that could not be written has said so already.
    const std::string why = "\n\n" + written.reason + " (the old file is kept)";
    if (result.messages.empty()) {
      result.messages.push_back({kDumpCloseErrorText + why, kWriteErrorCaption});
    } else {
      result.messages.back().text += why;
    }
  }
  if (context.progress != nullptr) context.progress->end();
  return result;
}

LogDumpResult writeLogDumpTo(const std::string& logPath, std::FILE* out, AnalysisContext& context) {
  LogDumpResult result;
  ReadBuffer logBuffer;  // declared before the log it serves, so it outlives the close
  const UniqueFile log = fopenForReading(logPath);
  if (!log) return {DumpStatus::LogUnreadable, 0, {}};
  logBuffer.attachTo(log.get());
  dumpFrames(log.get(), out, context, result);
  if (std::fflush(out) != 0) result.messages.push_back({kDumpCloseErrorText, kWriteErrorCaption});
  if (context.progress != nullptr) context.progress->end();
  return result;
}

}  // namespace arv
