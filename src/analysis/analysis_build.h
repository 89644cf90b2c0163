// Building the analysis file: one 109-byte line per good frame of a data log.
#pragma once

#include <cstdio>
#include <string>

#include "analysis/analysis_context.h"

namespace arv {

constexpr const char* kWriteErrorCaption = "File Write Error";
constexpr const char* kAnalysisWriteErrorText = "Error Writing to File\nDisk Full?";

// Reads the log at logPath through the frame reader's analysis-file source and writes its lines
// to out, each frame decoded with its own ECM configuration and the preferred channels converted
// for the wideband column. Progress steps once per 17 lines. Returns 0; -1 without a message when
// the log cannot be opened; -1 after the "File Write Error" message when a line cannot be written
// (the lines before it stay). lineCount, when given, receives the lines written.
int buildAnalysisFile(const std::string& logPath, std::FILE* out, AnalysisContext& context,
                      long* lineCount = nullptr);

}  // namespace arv
