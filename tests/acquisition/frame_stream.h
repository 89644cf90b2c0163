// Builders for byte streams of frames and marker records, real temporary files, and a clock that
// counts sleeps, for the frame reader and byte source tests.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "acquisition/data_frame.h"
#include "platform/clock.h"

namespace arv::test {

using Bytes = std::vector<uint8_t>;

// A payload whose bytes (0x00..0x3F) hold no sync byte, no marker letter and no 0xFF.
inline DataFrame quietPayload(int seed) {
  DataFrame p{};
  for (int i = 0; i < kPayloadSize; ++i) p[i] = static_cast<uint8_t>((seed * 31 + i * 7) & 0x3F);
  return p;
}

inline Bytes wireFrame(const DataFrame& payload) {
  auto wire = encodeFrame(payload.data());
  return Bytes(wire.begin(), wire.end());
}

inline void append(Bytes& to, const Bytes& bytes) {
  to.insert(to.end(), bytes.begin(), bytes.end());
}
inline void append(Bytes& to, const std::string& text) {
  to.insert(to.end(), text.begin(), text.end());
}

inline Bytes insertAt(Bytes bytes, size_t at, const std::string& text) {
  bytes.insert(bytes.begin() + static_cast<long>(at), text.begin(), text.end());
  return bytes;
}

constexpr LocalTime kMarkerTime{2024, 3, 9, 14, 5, 7};
inline std::string timeMarker() { return formatTimeMarker(kMarkerTime); }
inline std::string timeText() { return timeMarker().substr(5); }  // " 03/09/2024 - 14:05:07"

// A real file on disk holding bytes, positioned at its start; removed when closed.
class TempFile {
 public:
  explicit TempFile(const Bytes& bytes) : file_(std::tmpfile()) {
    if (file_ == nullptr) return;
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file_);
    std::rewind(file_);
  }
  ~TempFile() {
    if (file_ != nullptr) std::fclose(file_);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  std::FILE* get() const { return file_; }

 private:
  std::FILE* file_;
};

// Counts sleeps without sleeping; onSleep runs after each one (with the running count).
class CountingClock : public Clock {
 public:
  void sleepMs(int ms) override {
    ++sleeps;
    sleptMs += ms;
    if (onSleep) onSleep(sleeps);
  }
  int64_t nowMs() override { return sleptMs; }
  LocalTime localTime() override { return kMarkerTime; }

  int sleeps = 0;
  int64_t sleptMs = 0;
  std::function<void(int)> onSleep;
};

}  // namespace arv::test
