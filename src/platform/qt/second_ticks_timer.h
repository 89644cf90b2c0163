// The shell's 1-second window timer: on the user-interface thread it adds 1 to SecondTicks every
// second, for as long as it exists. Other threads read the counter.
#pragma once

#include <QTimer>
#include <atomic>
#include <chrono>
#include <cstdint>

namespace arv {

class SecondTicksTimer {
 public:
  explicit SecondTicksTimer(std::atomic<uint32_t>& secondTicks,
                            std::chrono::milliseconds period = std::chrono::seconds(1));
  SecondTicksTimer(const SecondTicksTimer&) = delete;
  SecondTicksTimer& operator=(const SecondTicksTimer&) = delete;

 private:
  QTimer timer_;
};

}  // namespace arv
