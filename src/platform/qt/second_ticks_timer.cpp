// A QTimer that counts seconds.
#include "platform/qt/second_ticks_timer.h"

namespace arv {

// Adds to the caller's counter on each timeout; the counter is held by reference and must outlive
// this object.
SecondTicksTimer::SecondTicksTimer(std::atomic<uint32_t>& secondTicks,
                                   std::chrono::milliseconds period) {
  QObject::connect(&timer_, &QTimer::timeout, &timer_,
                   [&secondTicks] { secondTicks.fetch_add(1, std::memory_order_relaxed); });
  timer_.start(period);
}

}  // namespace arv
