// Time as the program uses it: sleeps and the local date and time. Behind an interface so that
// protocol code can run against a scripted clock in tests.
#pragma once

#include <cstdint>

namespace arv {

struct LocalTime {
  int year, month, day, hour, minute, second;
};

class Clock {
 public:
  virtual ~Clock() = default;
  virtual void sleepMs(int ms) = 0;
  virtual int64_t nowMs() = 0;  // monotonic milliseconds
  virtual LocalTime localTime() = 0;
};

// The real clock: std::this_thread::sleep_for, steady_clock and localtime_r.
Clock& systemClock();

}  // namespace arv
