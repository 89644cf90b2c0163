// Payloads for the frame dispatch, knock map and trip computer tests: the fields they read, set
// by name, and ways to hand the frames to a byte source (the receive ring or a real log file).
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "acquisition/data_frame.h"
#include "acquisition/ring_buffer.h"
#include "platform/clock.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace arv::test {

class Payload {
 public:
  Payload() {
    // RPM from byte 28 (x 25): byte 31 set, byte 27 at 255.
    p_[31] = 1;
    p_[27] = 255;
    runtime(100);
  }

  Payload& running(bool on = true) { return bit(1, 0x80, on); }
  Payload& latchEnd(bool on = true) { return bit(0, 0x10, on); }
  Payload& runtime(int seconds) { return word(235, seconds); }
  Payload& rpm(int rpm) { return set(28, rpm / 25); }  // a multiple of 25, up to 6375
  Payload& mapByte(int x) { return set(38, x); }       // kPa = x * 0.3125 + 20
  Payload& rawMap(int x) { return set(45, x); }
  Payload& boostByte(int x) { return set(44, x); }
  Payload& sensorBars(int bars) {
    p_[204] = static_cast<uint8_t>((p_[204] & 0x3F) | (bars == 2 ? 0x80 : bars == 3 ? 0x40 : 0));
    return *this;
  }
  Payload& cylinders(int code) {
    p_[204] = static_cast<uint8_t>((p_[204] & 0xF0) | (code & 0x0F));
    return *this;
  }
  Payload& knockCounter(int counter) { return word(115, counter); }
  Payload& retard(int x) { return set(119, x); }
  Payload& speedCount(int x) { return set(166, x); }
  Payload& fuelCount(int x) { return set(241, x); }
  Payload& injector(int high, int low = 0) { return set(106, high).set(107, low); }
  Payload& flowConstant(int x) { return set(249, x); }
  Payload& codeLevel(int level) { return set(54, level); }
  Payload& pulseWord(int x) { return word(127, x); }
  Payload& bankInfo(int x) { return set(256, x); }
  Payload& channel(int n, int raw) { return word(257 + 2 * n, raw); }
  Payload& set(int offset, int value) {
    p_[static_cast<size_t>(offset)] = static_cast<uint8_t>(value);
    return *this;
  }

  const uint8_t* data() const { return p_.data(); }
  const DataFrame& frame() const { return p_; }

 private:
  Payload& bit(int offset, uint8_t mask, bool on) {
    auto& b = p_[static_cast<size_t>(offset)];
    b = static_cast<uint8_t>(on ? b | mask : b & ~mask);
    return *this;
  }
  Payload& word(int offset, int value) {
    p_[static_cast<size_t>(offset)] = static_cast<uint8_t>((value >> 8) & 0xFF);
    p_[static_cast<size_t>(offset) + 1] = static_cast<uint8_t>(value & 0xFF);
    return *this;
  }

  DataFrame p_{};
};

inline void pushFrame(RingBuffer& ring, const Payload& payload) {
  for (uint8_t b : encodeFrame(payload.data())) ring.write(b);
}

inline std::vector<uint8_t> logBytes(const std::vector<Payload>& frames) {
  std::vector<uint8_t> bytes;
  for (const Payload& f : frames) {
    auto wire = encodeFrame(f.data());
    bytes.insert(bytes.end(), wire.begin(), wire.end());
  }
  return bytes;
}

// A real log file in a scratch folder of its own, removed with it.
class LogFile {
 public:
  explicit LogFile(const std::vector<uint8_t>& bytes) : path_(scratch_.path("log.dat")) {
    writeByteFile(path_, bytes);
  }
  const std::string& path() const { return path_; }

 private:
  ScratchFolder scratch_;
  std::string path_;
};

// A clock for single-threaded tests: sleeps are recorded and advance the time at once.
class SleepRecordingClock : public Clock {
 public:
  void sleepMs(int ms) override {
    sleeps.push_back(ms);
    now += ms;
  }
  int64_t nowMs() override { return now; }
  LocalTime localTime() override { return {2024, 3, 9, 14, 5, 7}; }

  std::vector<int> sleeps;
  int64_t now = 0;
};

}  // namespace arv::test
