// The alert sound (the system's exclamation sound): the knock alert and the beep of a corrected
// field. Any thread may sound it.
#pragma once

#include <atomic>

namespace arv {

class AlertSound {
 public:
  virtual ~AlertSound() = default;
  virtual void alert() = 0;
};

// Counts the alerts instead of sounding them; for tests and the command-line tool.
class CountingAlertSound : public AlertSound {
 public:
  void alert() override { count_.fetch_add(1, std::memory_order_relaxed); }
  int count() const { return count_.load(std::memory_order_relaxed); }

 private:
  std::atomic<int> count_{0};
};

}  // namespace arv
