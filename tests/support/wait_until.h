// Waiting in tests for something another thread or process brings about, without a fixed sleep.
#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace arv::test {

// Polls `condition` every pollMs for up to timeoutMs; true when it became true.
inline bool waitUntil(const std::function<bool()>& condition, int timeoutMs, int pollMs = 1) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
  return true;
}

}  // namespace arv::test
