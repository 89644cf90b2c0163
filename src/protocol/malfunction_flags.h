// The malfunction codes the ECM reports in the data frame: three flag sets of three bytes with
// the same layout, one bit per code in each (not every bit of the middle byte is a code).
#pragma once

#include <array>

#include "protocol/payload_fields.h"

namespace arv {

struct MalfunctionFlag {
  const char* label;  // the code's name and number as the window shows them
  int bit;
  int byteOffset;  // 0 to 2 within each flag set
};

inline constexpr int kMalfunctionCodeCount = 20;

inline constexpr std::array<MalfunctionFlag, kMalfunctionCodeCount> kMalfunctionFlags = {{
    {"DRP    12", 7, 0}, {"O2     13", 6, 0}, {"CTS HI 14", 5, 0}, {"CTS LO 15", 4, 0},
    {"TPS HI 21", 3, 0}, {"TPS LO 22", 2, 0}, {"IAT LO 23", 1, 0}, {"VSS    24", 0, 0},
    {"IAT HI 25", 7, 1}, {"MAP HI 33", 4, 1}, {"MAP LO 34", 3, 1}, {"EST    42", 0, 1},
    {"ESC    43", 7, 2}, {"O2 LN  44", 6, 2}, {"O2 RH  45", 5, 2}, {"PROM   51", 4, 2},
    {"CALPAK 52", 3, 2}, {"VATs   53", 2, 2}, {"FP RLY 54", 1, 2}, {"ADU    55", 0, 2},
}};

// The first byte of each flag set.
inline constexpr std::array<int, 3> kMalfunctionFlagSets = {
    field::kMalfunctionFlagsA, field::kMalfunctionFlagsB, field::kMalfunctionFlagsC};

}  // namespace arv
