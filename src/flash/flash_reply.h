// A reply of the flash loader: "S", a letter, a payload of fixed length per letter and a 16-bit
// sum of everything before it, high byte first.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace arv {

constexpr uint8_t kReplyLead = 0x53;  // "S"

struct ReplyKind {
  uint8_t letter;
  int length;  // total bytes: lead, letter, payload and the two sum bytes
};

constexpr std::array<ReplyKind, 6> kReplyKinds{{
    {'A', 16},  // acknowledge
    {'N', 16},  // refusal, same fields as "A"
    {'V', 132},
    {'P', 133},
    {'C', 4101},   // bank byte, then the bank's 4096-byte calibration area
    {'B', 16389},  // bank byte, then 16384 bytes
}};
constexpr int kLongestReplyPayload = 16389 - 4;

// The total length of a reply with this letter, or 0 when it is not a reply letter.
constexpr int replyLength(uint8_t letter) {
  for (const ReplyKind& k : kReplyKinds) {
    if (k.letter == letter) return k.length;
  }
  return 0;
}

// The sum of the lead, the letter and every payload byte, modulo 65536.
uint16_t replyChecksum(uint8_t letter, const uint8_t* payload, int count);

// What the receiver keeps. The letter and the fields are those of the last good reply; a field
// that reply does not carry keeps its earlier value. The payload is that of the last reply read,
// good sum or not.
struct FlashReply {
  uint8_t letter = 0;
  uint8_t acknowledgedType = 0;  // "A"/"N" byte 0
  uint8_t bank = 0;              // "A"/"N" byte 1, "C"/"B" byte 0
  uint8_t page = 0;              // "A"/"N" byte 2, "P" byte 0
  uint8_t byte3 = 0;             // "A"/"N" byte 3
  uint8_t echo = 0;              // "A"/"N" byte 4
  uint8_t byte5 = 0;             // "A"/"N" byte 5
  std::vector<uint8_t> payload = std::vector<uint8_t>(kLongestReplyPayload);
  int payloadLength = 0;

  // The calibration area of a "C" reply (payload bytes 1..4096).
  std::span<const uint8_t> calibrationArea() const;
  // Takes the fields of a good reply whose payload is in `payload`.
  void storeFields(uint8_t replyLetter);
};

}  // namespace arv
