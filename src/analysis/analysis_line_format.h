// Formatting one frame as an analysis line.
#pragma once

#include <cstdint>

#include "analysis/analysis_line.h"
#include "analysis/field_format.h"
#include "decoding/engine_values.h"

namespace arv {

// The 109 bytes of one line for a frame decoded into values (with the frame's own ECM
// configuration). preferredWideband is the preferred wideband channel's value, 0 without one.
// Every field is held inside the range its width can print, so a line is always 109 bytes.
// memos, kept from line to line of one log (or nullptr), spare converting repeated values.
AnalysisLine formatAnalysisLine(const uint8_t* payload, const EngineValues& values, LineFlag flag,
                                double preferredWideband, FieldMemos* memos = nullptr);

}  // namespace arv
