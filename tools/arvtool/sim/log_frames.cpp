// Reads a log's good frames through the frame reader in analysis mode.
#include "sim/log_frames.h"

#include <cstdio>

#include "acquisition/byte_source.h"
#include "acquisition/frame_reader.h"
#include "acquisition/ring_buffer.h"

namespace arv::sim {

// Pulls frames from a log file until the reader reports NoMoreBytes and keeps copies of those with
// status Good, skipping other results. A file that cannot be opened gives nullopt, whereas a log
// without good frames gives an empty vector.
std::optional<std::vector<DataFrame>> readGoodFrames(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return std::nullopt;
  RingBuffer ring;
  FrameSource source(ring, systemClock());
  source.setMode(SourceMode::Analysis);
  source.attachAnalysis(true, file);
  std::vector<DataFrame> frames;
  DataFrame payload{};
  char timeText[kTimeTextBufferSize];
  char markText[kMarkTextBufferSize];
  for (;;) {
    FrameStatus status = readFrame(source, payload.data(), timeText, markText);
    if (status == FrameStatus::NoMoreBytes) break;
    if (status == FrameStatus::Good) frames.push_back(payload);
  }
  // Detached before fclose, so the source is not left attached to a closed file.
  source.attachAnalysis(false, nullptr);
  std::fclose(file);
  return frames;
}

}  // namespace arv::sim
