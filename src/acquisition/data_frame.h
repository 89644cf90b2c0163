// The ECM's data frame: sync pair, 273-byte payload, 16-bit sum; and the marker records that data
// logs carry between and inside frames.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/clock.h"

namespace arv {

constexpr int kPayloadSize = 273;
constexpr int kFrameSize = 277;  // 0x55, 0xAA, payload, checksum high, checksum low
constexpr uint8_t kSync0 = 0x55;
constexpr uint8_t kSync1 = 0xAA;

using DataFrame = std::array<uint8_t, kPayloadSize>;

// The big-endian 16-bit field at payload bytes offset and offset + 1.
inline int payloadWord(const uint8_t* payload, int offset) {
  return payload[offset] * 256 + payload[offset + 1];
}

// 255 plus the sum of the payload bytes, modulo 65536.
uint16_t frameChecksum(const uint8_t* payload);

// The 277 wire bytes of a payload with its correct checksum.
std::array<uint8_t, kFrameSize> encodeFrame(const uint8_t* payload);

constexpr int kTimeMarkerLength = 27;  // "TIME:" and 22 characters
constexpr int kTimeTextLength = 22;
constexpr int kMarkMarkerLength = 7;  // "MARK" and three digits
constexpr int kMarkTextLength = 3;

// "TIME: MM/DD/YYYY - hh:mm:ss" as the recorder writes it.
std::string formatTimeMarker(const LocalTime& t);
// "MARK%03d" followed by the time marker; numbers of 1000 and more take more digits.
std::string formatMarkRecord(int markNumber, const LocalTime& t);

}  // namespace arv
