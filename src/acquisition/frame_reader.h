// The frame reader: finds the sync pair, takes the 273 payload bytes with any marker records
// removed, and checks the frame's sum.
#pragma once

#include <cstdint>

#include "acquisition/byte_source.h"

namespace arv {

enum class FrameStatus : int {
  Good = 0,              // frame read, checksum good
  ChecksumMismatch = 3,  // skip the frame and read again
  NoMoreBytes = 4,       // the source had no further byte
};

constexpr int kTimeTextBufferSize = kTimeTextLength + 1;
constexpr int kMarkTextBufferSize = kMarkTextLength + 1;

// Reads one frame from source into payload (kPayloadSize bytes). timeText (kTimeTextBufferSize)
// and markText (kMarkTextBufferSize) receive the texts of markers that preceded or interrupted the
// frame, and are empty otherwise. On a mismatch in the file modes the file steps back
// FrameSource::kStepBackBytes so the next read examines the frame's tail again. A file is read a
// span at a time and left exactly where a read byte by byte would have left it.
FrameStatus readFrame(FrameSource& source, uint8_t* payload, char* timeText, char* markText);

// The same read with every byte through FrameSource::nextByte(), in any mode.
FrameStatus readFrameBytewise(FrameSource& source, uint8_t* payload, char* timeText,
                              char* markText);

}  // namespace arv
