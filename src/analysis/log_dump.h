// The log dump: every good frame of a data log as one row of decoded values, written beside the
// log as a space-aligned ".ARV" table or a ".csv" file, with one header or a header per second of
// run time and the log's markers in between.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "analysis/analysis_context.h"
#include "analysis/dump_format.h"

namespace arv {

constexpr const char* kAnalysisOpenErrorCaption = "File Open Error";
constexpr const char* kAnalysisLogOpenErrorText = "Can not open Data Log File";
constexpr const char* kOutputOpenErrorText = "Can Not Open Output File\n\nIs it open elsewhere?";
constexpr const char* kDumpWriteErrorText = "Error Writing to File\n\nDisk Full?";
constexpr const char* kDumpCloseErrorText = "Error Writing to File\nDisk Full?";
// The output name is derived from the log's, so a log already named ".csv" or ".ARV" would be
// opened for writing over itself and emptied.
constexpr const char* kOutputIsInputText =
    "The dump would be written over its own log\n\nRename the log or choose the other form.";

enum class DumpStatus {
  Written,           // also when a row or the close failed: the messages say so
  LogUnreadable,     // nothing written, nothing to tell
  OutputUnopenable,  // nothing written
  OutputIsInput,     // nothing written, the log untouched
  Cancelled,         // stopped on the context's cancel flag; an existing output is kept
};

struct LogDumpResult {
  DumpStatus status = DumpStatus::Written;
  long rows = 0;
  std::vector<UserMessage> messages;  // in the order they arose, for the caller to show
  bool ok() const { return status == DumpStatus::Written && messages.empty(); }
};

// The dump's form and header choice from [ANA.CSV], [KPHORMPH] and [TRANSTYPE].
DumpUnits dumpUnitsOf(const Settings& settings);

// The active channels' columns, in channel order.
std::vector<DumpChannelColumn> dumpChannelColumns(const ChannelState& channels);

// Appends the header line for the current settings and channel widths.
void formatDumpHeader(std::string& line, const Settings& settings, const ChannelState& channels);

// Writes the dump of logPath to outputPath (text mode: CR LF line ends), replacing it whole
// unless it is the log itself (or no regular file); a failed dump leaves it as it was. Any thread,
// as long as nothing else uses the context meanwhile.
LogDumpResult writeLogDump(const std::string& logPath, const std::string& outputPath,
                           AnalysisContext& context);

// The same into an open stream that the caller closes (standard output for the command-line tool);
// the final flush stands in for the close and reports its failure the same way.
LogDumpResult writeLogDumpTo(const std::string& logPath, std::FILE* out, AnalysisContext& context);

}  // namespace arv
