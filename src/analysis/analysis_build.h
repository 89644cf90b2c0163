// Building the analysis file: one 109-byte line per good frame of a data log.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis_context.h"

namespace arv {

constexpr const char* kWriteErrorCaption = "File Write Error";
constexpr const char* kAnalysisWriteErrorText = "Error Writing to File\nDisk Full?";

enum class BuildStatus {
  Built,
  LogUnreadable,  // nothing written, and nothing to tell the user
  WriteFailed,    // the lines before the failed one stay; the message says so
  Cancelled,      // stopped on the context's cancel flag; the lines so far stay
};

struct AnalysisBuildResult {
  BuildStatus status = BuildStatus::Built;
  long lines = 0;                      // lines written
  long checksumErrors = 0;             // frames skipped for a bad checksum
  std::optional<UserMessage> message;  // what the caller shows, when there is something
  // The ECM's knock counter of each line's frame, which the lines do not print: the log graph
  // draws its knock events from it without reading the log again.
  std::vector<uint16_t> knockCounts;
  // The commanded air/fuel ratio and the VE % of each line's frame, unprinted too: the log
  // table's target error and VE cells come from them.
  std::vector<float> commandedAfr;
  std::vector<float> vePercent;
  bool ok() const { return status == BuildStatus::Built; }
};

// Whether the build keeps the unprinted values of each line (for the displays that read them) or
// leaves them out, so that its memory stays the same for a log of any length.
enum class LineValues { Kept, Dropped };

// Reads the log at logPath through the frame reader's analysis-file source and writes its lines
// to out, each frame decoded with its own ECM configuration and the preferred channels converted
// for the wideband column. Progress steps once per 17 lines. Any thread, as long as nothing else
// uses the context meanwhile.
AnalysisBuildResult buildAnalysisFile(const std::string& logPath, std::FILE* out,
                                      AnalysisContext& context,
                                      LineValues lineValues = LineValues::Kept);

}  // namespace arv
