// Frame checksum and the text of the marker records.
#include "acquisition/data_frame.h"

#include <cstdio>

namespace arv {

uint16_t frameChecksum(const uint8_t* payload) {
  // The sum starts at 255, so an all-zero payload gives 00 FF rather than 00 00. A payload of all
  // 0xFF reaches 69870 and wraps to 4334.
  uint16_t sum = 255;
  for (int i = 0; i < kPayloadSize; ++i) sum = static_cast<uint16_t>(sum + payload[i]);
  return sum;
}

std::array<uint8_t, kFrameSize> encodeFrame(const uint8_t* payload) {
  std::array<uint8_t, kFrameSize> out{};
  out[0] = kSync0;
  out[1] = kSync1;
  for (int i = 0; i < kPayloadSize; ++i) out[2 + i] = payload[i];
  uint16_t sum = frameChecksum(payload);
  // The sum follows the two sync bytes and 273 payload bytes, hence index 275, high byte first.
  out[275] = static_cast<uint8_t>(sum >> 8);
  out[276] = static_cast<uint8_t>(sum & 0xFF);
  return out;
}

std::string formatTimeMarker(const LocalTime& t) {
  char text[64];
  std::snprintf(text, sizeof text, "TIME: %02d/%02d/%4d - %02d:%02d:%02d", t.month, t.day, t.year,
                t.hour, t.minute, t.second);
  return text;
}

std::string formatMarkRecord(int markNumber, const LocalTime& t) {
  char mark[32];
  // Mark 7 becomes "MARK007", directly followed by "TIME:" with no separator.
  std::snprintf(mark, sizeof mark, "MARK%03d", markNumber);
  return mark + formatTimeMarker(t);
}

}  // namespace arv
