// Arbitrary bytes through the frame reader: first as a data-log file (analysis or playback), then
// as the live ring, reading frames until each source runs dry.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "acquisition/frame_reader.h"
#include "fuzz_support.h"

namespace {

// A read that reached the end of a file returns at once, so the post-end idle (which sleeps)
// must never be reached here; a sleep means the reader kept reading past the end.
class NoSleepClock : public arv::Clock {
 public:
  void sleepMs(int) override {
    std::fputs("frame reader idled after the end of its file\n", stderr);
    std::abort();
  }
  int64_t nowMs() override { return 0; }
  arv::LocalTime localTime() override { return {2024, 1, 1, 0, 0, 0}; }
};

using arv::fuzz::check;

// Reads until NoMoreBytes; limit bounds the reads, since each one consumes at least a byte.
void readToEnd(arv::FrameSource& source, size_t limit) {
  // Exact-size heap buffers, so any write past them is caught.
  auto payload = std::make_unique<uint8_t[]>(arv::kPayloadSize);
  auto timeText = std::make_unique<char[]>(arv::kTimeTextBufferSize);
  auto markText = std::make_unique<char[]>(arv::kMarkTextBufferSize);
  for (size_t reads = 0;; ++reads) {
    check(reads <= limit, "frame reads make no progress");
    arv::FrameStatus status = arv::readFrame(source, payload.get(), timeText.get(), markText.get());
    if (status == arv::FrameStatus::NoMoreBytes) return;
    check(status == arv::FrameStatus::Good || status == arv::FrameStatus::ChecksumMismatch,
          "unknown status");
    check(std::memchr(timeText.get(), '\0', arv::kTimeTextBufferSize) != nullptr,
          "time text unterminated");
    check(std::memchr(markText.get(), '\0', arv::kMarkTextBufferSize) != nullptr,
          "mark text unterminated");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  // First byte: bit 7 picks the file mode, the rest where the file part ends.
  const bool playback = (data[0] & 0x80) != 0;
  const size_t rest = size - 1;
  const size_t fileLength = rest * (data[0] & 0x7F) / 0x7F;
  const uint8_t* fileBytes = data + 1;
  const uint8_t* ringBytes = fileBytes + fileLength;
  size_t ringLength = rest - fileLength;
  if (ringLength > arv::RingBuffer::kSize - 1) ringLength = arv::RingBuffer::kSize - 1;

  auto ring = std::make_unique<arv::RingBuffer>();
  NoSleepClock clock;
  arv::FrameSource source(*ring, clock);
  int repaints = 0;
  source.setRepaintRequest([&] { ++repaints; });

  if (fileLength > 0) {
    std::FILE* file = fmemopen(const_cast<uint8_t*>(fileBytes), fileLength, "rb");
    check(file != nullptr, "fmemopen");
    if (playback) {
      source.attachPlayback(true, file);
      source.setMode(arv::SourceMode::Playback);
    } else {
      source.attachAnalysis(true, file);
      source.setMode(arv::SourceMode::Analysis);
    }
    readToEnd(source, fileLength);
    check(playback ? source.playback().atEnd() : source.analysis().atEnd(), "end flag");
    check(repaints == (playback ? 1 : 0), "repaint requests");
    check(source.playbackEnded() == playback, "playback-ended flag");
    // The owner switches away and detaches before closing.
    source.setMode(arv::SourceMode::Live);
    source.attachPlayback(false, nullptr);
    source.attachAnalysis(false, nullptr);
    std::fclose(file);
  }

  for (size_t i = 0; i < ringLength; ++i) check(ring->write(ringBytes[i]), "ring full");
  source.setMode(arv::SourceMode::Live);
  readToEnd(source, ringLength);
  check(ring->count() == 0, "ring not drained");
  return 0;
}
