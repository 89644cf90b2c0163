// Sync search, payload pass with marker removal, and checksum test of one frame.
#include "acquisition/frame_reader.h"

#include <cstring>

namespace arv {
namespace {

enum class Offered { Data, Marker, EndOfData };

// Offers a stream byte to the TIME matcher and, unless that completed, to the MARK matcher.
Offered offerToMatchers(FrameSource& source, int byte, char* timeText, char* markText,
                        int& markerLength) {
  MarkerResult r = source.timeMatcher().offer(byte, source, timeText);
  if (r == MarkerResult::None) {
    r = source.markMatcher().offer(byte, source, markText);
    markerLength = 4;  // "MARK"
  } else {
    markerLength = 5;  // "TIME:"
  }
  if (r == MarkerResult::Complete) return Offered::Marker;
  return r == MarkerResult::EndOfData ? Offered::EndOfData : Offered::Data;
}

// Consumes bytes up to and including the first 0x55 0xAA pair outside marker records.
bool findSync(FrameSource& source, char* timeText, char* markText) {
  int previous = -1;
  int markerLength = 0;
  for (;;) {
    int byte = source.nextByte();
    if (byte < 0) return false;
    Offered offered = offerToMatchers(source, byte, timeText, markText, markerLength);
    if (offered == Offered::EndOfData) return false;
    if (offered == Offered::Marker) continue;  // a marker leaves the previous byte as it was
    if (previous == kSync0 && byte == kSync1) return true;
    previous = byte;
  }
}

// Fills the payload; a marker completed inside it is taken out again by moving back to where its
// first character was stored.
bool readPayload(FrameSource& source, uint8_t* payload, char* timeText, char* markText) {
  std::memset(payload, 0, kPayloadSize);
  int markerLength = 0;
  for (int i = 0; i < kPayloadSize;) {
    int byte = source.nextByte();
    if (byte < 0) return false;
    payload[i] = static_cast<uint8_t>(byte);
    Offered offered = offerToMatchers(source, byte, timeText, markText, markerLength);
    if (offered == Offered::EndOfData) return false;
    i += offered == Offered::Marker ? 1 - markerLength : 1;
  }
  return true;
}

}  // namespace

FrameStatus readFrame(FrameSource& source, uint8_t* payload, char* timeText, char* markText) {
  source.timeMatcher().reset();
  source.markMatcher().reset();
  timeText[0] = '\0';
  markText[0] = '\0';

  if (!findSync(source, timeText, markText)) return FrameStatus::NoMoreBytes;
  if (!readPayload(source, payload, timeText, markText)) return FrameStatus::NoMoreBytes;

  // The checksum bytes are not offered to the matchers: a marker there costs the frame.
  int high = source.nextByte();
  if (high < 0) return FrameStatus::NoMoreBytes;
  int low = source.nextByte();
  if (low < 0) return FrameStatus::NoMoreBytes;

  if (frameChecksum(payload) == high * 256 + low) return FrameStatus::Good;
  source.stepBack();
  return FrameStatus::ChecksumMismatch;
}

}  // namespace arv
