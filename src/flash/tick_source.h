// The 100 ms tick counter that the reply timeouts and the elapsed time of a flash run count.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/periodic_ticker.h"

namespace arv {

constexpr int kTickMs = 100;

// Read by the flash sequences; the counter may wrap, so only differences are meaningful.
class TickSource {
 public:
  virtual ~TickSource() = default;
  virtual uint32_t ticks() const = 0;
};

// The flash display's periodic timer: starts at 0 when made and adds 1 every 100 ms on a thread
// of its own until destroyed. Any thread may read it.
class TimerTicks final : public TickSource {
 public:
  TimerTicks() : ticker_(count_, std::chrono::milliseconds(kTickMs)) {}
  uint32_t ticks() const override { return count_.load(std::memory_order_relaxed); }

 private:
  std::atomic<uint32_t> count_{0};
  PeriodicTicker ticker_;  // after count_: it must stop before the counter goes
};

}  // namespace arv
