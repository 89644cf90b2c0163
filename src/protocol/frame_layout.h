// The ECM's data frame on the wire: the sync pair, the 273-byte payload and the 16-bit sum, and
// the sizes derived from it that pace reading (the 17 frames of a second, the live dispatch).
// The payload's fields, status bits and malfunction flags are in the other files here.
#pragma once

#include <array>
#include <cstdint>

namespace arv {

constexpr int kPayloadSize = 273;
constexpr uint8_t kSync0 = 0x55;
constexpr uint8_t kSync1 = 0xAA;
constexpr int kSyncSize = 2;
constexpr int kChecksumSize = 2;  // high byte first
constexpr int kFrameSize = kSyncSize + kPayloadSize + kChecksumSize;
static_assert(kFrameSize == 277);

// The ECM sends about 17 frames a second: the unit of playback's back-up steps, of the progress
// bars over a log, and of the catch-up counts.
constexpr int kFramesInSecond = 17;
constexpr double kFramesPerSecond = kFramesInSecond;  // the rate, for times from frame counts
constexpr long kSecondOfFrames = long{kFramesInSecond} * kFrameSize;
static_assert(kSecondOfFrames == 4709);

// A live dispatch waits until more than 1.3 frames' bytes are in the ring.
constexpr int kLiveDispatchBytes = kFrameSize * 13 / 10;
static_assert(kLiveDispatchBytes == 360);

using DataFrame = std::array<uint8_t, kPayloadSize>;

// The big-endian 16-bit field at payload bytes offset and offset + 1.
inline int payloadWord(const uint8_t* payload, int offset) {
  return payload[offset] * 256 + payload[offset + 1];
}

// 255 plus the sum of the payload bytes, modulo 65536.
constexpr uint16_t frameChecksum(const uint8_t* payload) {
  uint16_t sum = 255;
  for (int i = 0; i < kPayloadSize; ++i) sum = static_cast<uint16_t>(sum + payload[i]);
  return sum;
}

// The 277 wire bytes of a payload with its correct checksum.
constexpr std::array<uint8_t, kFrameSize> encodeFrame(const uint8_t* payload) {
  std::array<uint8_t, kFrameSize> out{};
  out[0] = kSync0;
  out[1] = kSync1;
  for (int i = 0; i < kPayloadSize; ++i) out[kSyncSize + i] = payload[i];
  const uint16_t sum = frameChecksum(payload);
  out[kFrameSize - 2] = static_cast<uint8_t>(sum >> 8);
  out[kFrameSize - 1] = static_cast<uint8_t>(sum & 0xFF);
  return out;
}

}  // namespace arv
