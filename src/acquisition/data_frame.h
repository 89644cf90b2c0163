// The marker records that data logs carry between and inside frames; the frame itself is
// protocol/frame_layout.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/clock.h"
#include "protocol/frame_layout.h"

namespace arv {

constexpr int kTimeMarkerLength = 27;  // "TIME:" and 22 characters
constexpr int kTimeTextLength = 22;
constexpr int kMarkMarkerLength = 7;  // "MARK" and three digits
constexpr int kMarkTextLength = 3;

// "TIME: MM/DD/YYYY - hh:mm:ss" as the recorder writes it.
std::string formatTimeMarker(const LocalTime& t);
// "MARK%03d" followed by the time marker; numbers of 1000 and more take more digits.
std::string formatMarkRecord(int markNumber, const LocalTime& t);

}  // namespace arv
