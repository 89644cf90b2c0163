// For tests of the serial link: the far end of a real pseudo-terminal, driven by the test as the
// ECM would drive the wire, and a clock whose pauses pass quickly.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "support/test_files.h"
#include "support/wait_until.h"

namespace arv::test {

using Bytes = std::vector<uint8_t>;

// A pseudo-terminal whose slave is the port under test; the test reads and writes the master.
class PtyPeer {
 public:
  PtyPeer();
  ~PtyPeer();
  PtyPeer(const PtyPeer&) = delete;
  PtyPeer& operator=(const PtyPeer&) = delete;

  bool ok() const { return master_ >= 0; }
  const std::string& slavePath() const { return slavePath_; }

  void send(const Bytes& bytes);
  // Reads until `count` bytes have come or `timeoutMs` passed; returns what came.
  Bytes receive(size_t count, int timeoutMs);
  // Reads until nothing more comes for `quietMs`.
  Bytes receiveUntilQuiet(int quietMs);
  // Closes the master as an unplugged adapter would; the port's reads then fail.
  void hangUp();
  // True once no process has the slave open any more (the port was closed).
  bool waitSlaveClosed(int timeoutMs);

 private:
  int master_ = -1;
  std::string slavePath_;
};

// Pauses take 1/scale of their length; thread-safe. nowMs is real time; localTime is fixed.
class FastClock : public Clock {
 public:
  explicit FastClock(int scale = 50) : scale_(scale) {}
  void sleepMs(int ms) override;
  int64_t nowMs() override;
  LocalTime localTime() override { return {2024, 3, 9, 14, 5, 7}; }
  int64_t pausedMs() const { return pausedMs_.load(); }

 private:
  int scale_;
  std::atomic<int64_t> pausedMs_{0};
};

}  // namespace arv::test
