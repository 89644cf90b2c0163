// Builders for the log-analysis tests: data logs put together frame by frame with marker records,
// a scratch folder that removes itself, and the program-wide pieces the analysis reads.
#pragma once

#include <cstdint>
#include <string>

#include "acquisition/byte_source.h"
#include "acquisition/data_frame.h"
#include "acquisition/ring_buffer.h"
#include "analysis/analysis_context.h"
#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace arv::analysis_test {

// A payload with the fields the analysis reads set to a quiet idle: 8 cylinders on a 1-bar sensor,
// code level 2, run time as given.
DataFrame idlePayload(int runtimeSeconds);

// A frame of a standing start: idle at a standstill until frame `standing`, then moving off with
// the speed and the speed sensor's 8-bit count (wrapping as the ECM's does) rising by more pulses
// every frame, 2002 pulses a mile.
DataFrame passPayload(int frame, int standing);

inline void setWord(DataFrame& p, int offset, int value) {
  p[static_cast<size_t>(offset)] = static_cast<uint8_t>((value >> 8) & 0xFF);
  p[static_cast<size_t>(offset) + 1] = static_cast<uint8_t>(value & 0xFF);
}

// The bytes of a data log, in the order they are appended.
class LogBytes {
 public:
  LogBytes& frame(const DataFrame& payload);
  // The frame with its checksum off by one: the reader drops it.
  LogBytes& badFrame(const DataFrame& payload);
  LogBytes& timeRecord(const LocalTime& t);
  LogBytes& markRecord(int number, const LocalTime& t);
  LogBytes& text(const std::string& bytes);
  const std::string& bytes() const { return bytes_; }
  // Writes the bytes to path; false on failure.
  bool writeTo(const std::string& path) const;

 private:
  std::string bytes_;
};

// A clock that never sleeps, for frame sources in tests.
class NoSleepClock : public Clock {
 public:
  void sleepMs(int) override {}
  int64_t nowMs() override { return 0; }
  LocalTime localTime() override { return {2024, 5, 17, 14, 3, 9}; }
};

// Settings, frame source, channels and dialogs wired into an AnalysisContext.
struct AnalysisRig {
  Settings settings;
  NoSleepClock clock;
  RingBuffer ring;
  FrameSource source{ring, clock};
  ChannelState channels;
  RecordingDialogs dialogs;
  AnalysisContext context{settings, source, channels, nullptr};

  // Applies settings.adChannels to the channels, as the program does after loading.
  void setUpChannels();
};

}  // namespace arv::analysis_test
