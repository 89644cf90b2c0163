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

constexpr const char* kFileOpenErrorCaption = "File Open Error";
constexpr const char* kLogOpenErrorText = "Can not open Data Log File";
constexpr const char* kOutputOpenErrorText = "Can Not Open Output File\n\nIs it open elsewhere?";
constexpr const char* kDumpWriteErrorText = "Error Writing to File\n\nDisk Full?";
constexpr const char* kDumpCloseErrorText = "Error Writing to File\nDisk Full?";

// The dump's form and header choice from [ANA.CSV], [KPHORMPH] and [TRANSTYPE].
DumpUnits dumpUnitsOf(const Settings& settings);

// The active channels' columns, in channel order.
std::vector<DumpChannelColumn> dumpChannelColumns(const ChannelState& channels);

// Appends the header line for the current settings and channel widths.
void formatDumpHeader(std::string& line, const Settings& settings, const ChannelState& channels);

// Writes the dump of logPath to outputPath (text mode: CR LF line ends), overwriting it. Returns
// 0; -1 silently when the log cannot be opened; -1 after a message when the output cannot be
// created. Write and close failures are reported by message as they happen.
int writeLogDump(const std::string& logPath, const std::string& outputPath,
                 AnalysisContext& context);

// The same into an open stream that the caller closes (standard output for the command-line tool);
// the final flush stands in for the close and reports its failure the same way.
int writeLogDumpTo(const std::string& logPath, std::FILE* out, AnalysisContext& context);

}  // namespace arv
