// A virtual link for the flash fuzz targets: packets handed over may be answered straight into
// the ring, and pauses advance a virtual clock and the 100 ms tick counter with it.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "acquisition/command_packets.h"
#include "acquisition/ring_buffer.h"
#include "flash/flash_messages.h"
#include "flash/tick_source.h"
#include "platform/clock.h"

namespace arv::fuzz {

using Bytes = std::vector<uint8_t>;

class VirtualWire : public PacketLink, public Clock, public TickSource {
 public:
  std::function<Bytes(const Bytes& packet)> answer;
  std::vector<Bytes> sent;

  int handOver(const uint8_t* bytes, int length) override {
    sent.emplace_back(bytes, bytes + length);
    if (answer) arrive(answer(sent.back()));
    return 0;
  }
  void requestRingReset() override { ring.reset(); }
  void sleepMs(int ms) override { nowMs_ += ms; }
  int64_t nowMs() override { return nowMs_; }
  LocalTime localTime() override { return {2024, 1, 1, 0, 0, 0}; }
  uint32_t ticks() const override { return static_cast<uint32_t>(nowMs_ / 100); }

  // Bytes beyond what the ring holds are dropped, as the ring drops them.
  void arrive(const Bytes& bytes) {
    for (uint8_t b : bytes) ring.write(b);
  }

  RingBuffer ring;

 private:
  int64_t nowMs_ = 0;
};

struct CountedMessages : FlashMessages {
  int failures = 0;
  int lines = 0;
  void addMessage(Rgb colour, std::string_view) override {
    ++lines;
    if (colour == kMessageFailure) ++failures;
  }
  void clearMessages() override { lines = 0; }
};

}  // namespace arv::fuzz
