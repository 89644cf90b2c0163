// The receive ring between the communication thread (the one writer) and the frame reader or the
// flash protocol (the one reader). Lock-free single producer, single consumer.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace arv {

class RingBuffer {
 public:
  static constexpr int kSize = 18432;

  // Writer side. Returns false (and sets the overflow flag) when the ring is full: the byte is
  // dropped and waiting bytes are never overwritten.
  bool write(uint8_t byte) {
    int w = write_.load(std::memory_order_relaxed);
    int next = w + 1 == kSize ? 0 : w + 1;
    overflow_.store(false, std::memory_order_relaxed);
    if (next == read_.load(std::memory_order_acquire)) {
      overflow_.store(true, std::memory_order_relaxed);
      return false;
    }
    data_[next] = byte;
    write_.store(next, std::memory_order_release);  // publish only after the byte is stored
    return true;
  }

  // Writer side only; other threads ask the communication thread to do it.
  void reset() {
    read_.store(0, std::memory_order_release);
    write_.store(0, std::memory_order_release);
  }

  // Reader side: the next waiting byte, consumed; -1 when empty.
  int read() {
    int r = read_.load(std::memory_order_relaxed);
    if (r == write_.load(std::memory_order_acquire)) return -1;
    int next = r + 1 == kSize ? 0 : r + 1;
    uint8_t byte = data_[next];
    read_.store(next, std::memory_order_release);
    return byte;
  }

  // Reader side: the next waiting byte without consuming it; -1 when empty.
  int peek() const {
    int r = read_.load(std::memory_order_relaxed);
    if (r == write_.load(std::memory_order_acquire)) return -1;
    return data_[r + 1 == kSize ? 0 : r + 1];
  }

  // Number of waiting bytes; any thread.
  int count() const {
    int n = write_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
    return n < 0 ? n + kSize : n;
  }

  bool overflow() const { return overflow_.load(std::memory_order_relaxed); }

 private:
  std::array<uint8_t, kSize> data_{};
  std::atomic<int> write_{0};  // index of the last byte stored
  std::atomic<int> read_{0};   // index of the last byte consumed
  std::atomic<bool> overflow_{false};
};

}  // namespace arv
