// The communication thread's "bytes arrived" signal to the thread that reads the ring: the reader
// waits for it instead of polling. Counted, so that a signal given between the reader's look at
// the ring and its wait is never lost.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace arv {

class ArrivalSignal {
 public:
  // Any thread: bytes were stored (or a waiter must look again, e.g. to stop).
  void notify() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      ++count_;
    }
    ready_.notify_all();
  }

  // The number of signals so far; take it before looking at the ring, then wait with it.
  uint64_t count() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return count_;
  }

  // Returns once a signal came after `seen` or timeoutMs passed.
  void waitFor(uint64_t seen, int timeoutMs) {
    std::unique_lock<std::mutex> lock(mutex_);
    ready_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] { return count_ != seen; });
  }

 private:
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  uint64_t count_ = 0;
};

}  // namespace arv
