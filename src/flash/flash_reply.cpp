// Reply sums and the fields kept per reply letter.
#include "flash/flash_reply.h"

#include "flash/flash_image.h"

namespace arv {

// Covers the lead byte, the letter and the payload, but not the sum bytes, and wraps at 16 bits.
uint16_t replyChecksum(uint8_t letter, const uint8_t* payload, int count) {
  uint16_t sum = static_cast<uint16_t>(kReplyLead + letter);
  for (int i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + payload[i]);
  return sum;
}

// Skips payload[0], which holds the bank in a "C" reply. The view is valid only until the next
// reply overwrites the buffer.
std::span<const uint8_t> FlashReply::calibrationArea() const {
  return std::span<const uint8_t>(payload.data() + 1, kCalibrationAreaSize);
}

// Fields that a letter does not carry keep the values of earlier replies: after a "C" reply,
// `page` is still the old one. Test the letter before trusting a field.
void FlashReply::storeFields(uint8_t replyLetter) {
  letter = replyLetter;
  switch (replyLetter) {
    case 'A':
    case 'N':
      acknowledgedType = payload[0];
      bank = payload[1];
      page = payload[2];
      byte3 = payload[3];
      echo = payload[4];
      byte5 = payload[5];
      break;
    case 'P':
      page = payload[0];
      break;
    case 'C':
    case 'B':
      bank = payload[0];
      break;
    default:
      break;
  }
}

}  // namespace arv
