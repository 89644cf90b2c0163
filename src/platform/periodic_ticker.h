// A periodic tick counter on a thread of its own, as the flash display's 100 ms multimedia timer:
// it only adds 1 to a counter that other threads read.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace arv {

class PeriodicTicker {
 public:
  // Starts ticking at once; the first tick comes one period later. Ticks are scheduled from the
  // start time, so a late wake-up does not shift the ones after it.
  PeriodicTicker(std::atomic<uint32_t>& counter, std::chrono::milliseconds period);
  ~PeriodicTicker();  // stops and joins
  PeriodicTicker(const PeriodicTicker&) = delete;
  PeriodicTicker& operator=(const PeriodicTicker&) = delete;

 private:
  void run();

  std::atomic<uint32_t>& counter_;
  const std::chrono::milliseconds period_;
  std::mutex mutex_;
  std::condition_variable wake_;
  bool stopping_ = false;
  std::thread thread_;
};

}  // namespace arv
