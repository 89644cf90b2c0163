// The ECM's knock counter of every good frame of a log, in the order the analysis file's lines
// are built, for the graph's knock dots.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/byte_source.h"

namespace arv {

// Reads the log through the frame reader's analysis-file source (the mode is put back after);
// nothing when the log cannot be opened.
std::optional<std::vector<uint16_t>> collectKnockCounts(const std::string& logPath,
                                                        FrameSource& source);

}  // namespace arv
