// The tick thread: sleeps to each tick's due time unless told to stop.
#include "platform/periodic_ticker.h"

namespace arv {

PeriodicTicker::PeriodicTicker(std::atomic<uint32_t>& counter, std::chrono::milliseconds period)
    : counter_(counter), period_(period), thread_([this] { run(); }) {}

PeriodicTicker::~PeriodicTicker() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void PeriodicTicker::run() {
  auto due = std::chrono::steady_clock::now() + period_;
  std::unique_lock<std::mutex> lock(mutex_);
  while (!wake_.wait_until(lock, due, [this] { return stopping_; })) {
    counter_.fetch_add(1, std::memory_order_relaxed);
    due += period_;
  }
}

}  // namespace arv
