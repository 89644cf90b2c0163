// The receive ring between the communication thread (the one writer) and the frame reader or the
// flash protocol (the one reader). Lock-free single producer, single consumer.
#pragma once

#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>

namespace arv {

class RingBuffer {
 public:
  static constexpr int kSize = 18432;
  static constexpr int kCapacity = kSize - 1;  // one slot always stays free

  // Writer side. Returns false (and sets the overflow flag) when the ring is full: the byte is
  // dropped and waiting bytes are never overwritten.
  bool write(uint8_t byte) {
    const uint64_t w = written_.load(std::memory_order_relaxed);
    overflow_.store(false, std::memory_order_relaxed);
    // Bytes that a pending reset dropped count as free: the reader skips them. (It could still
    // be taking the one byte it read before it saw the reset, but the writer reaches that slot
    // only after filling the whole rest of the ring.)
    uint64_t r = read_.load(std::memory_order_acquire);
    if (dropPending_.load(std::memory_order_acquire)) {
      r = std::max(r, dropTo_.load(std::memory_order_relaxed));
    }
    if (w - r >= kCapacity) {
      overflow_.store(true, std::memory_order_relaxed);
      return false;
    }
    data_[slot(w + 1)] = byte;
    written_.store(w + 1, std::memory_order_release);  // publish only after the byte is stored
    return true;
  }

  // Writer side only; other threads ask the communication thread to do it. Drops every byte
  // waiting now. The read position belongs to the reader, so the drop is handed over and served
  // on the reader's next access; bytes written after the reset are kept.
  void reset() {
    dropTo_.store(written_.load(std::memory_order_relaxed), std::memory_order_relaxed);
    dropPending_.store(true, std::memory_order_release);
  }

  // Reader side: the next waiting byte, consumed; -1 when empty.
  int read() {
    const uint64_t r = serveDrop();
    if (r == written_.load(std::memory_order_acquire)) return -1;
    const uint8_t byte = data_[slot(r + 1)];
    read_.store(r + 1, std::memory_order_release);
    return byte;
  }

  // Reader side: the next waiting byte without consuming it; -1 when empty.
  int peek() {
    const uint64_t r = serveDrop();
    if (r == written_.load(std::memory_order_acquire)) return -1;
    return data_[slot(r + 1)];
  }

  // Number of waiting bytes; any thread.
  int count() const {
    const uint64_t w = written_.load(std::memory_order_acquire);
    uint64_t r = read_.load(std::memory_order_acquire);
    if (dropPending_.load(std::memory_order_acquire)) {
      r = std::max(r, dropTo_.load(std::memory_order_relaxed));
    }
    return static_cast<int>(w - std::min(r, w));
  }

  bool overflow() const { return overflow_.load(std::memory_order_relaxed); }

 private:
  // Positions count bytes since the start, so that "before" and "after" never wrap; the slot of
  // position p is p modulo the ring's size (position 0 names slot 0, the last byte consumed).
  static size_t slot(uint64_t position) { return static_cast<size_t>(position % kSize); }

  // Reader side: serves a pending reset and returns the read position.
  uint64_t serveDrop() {
    uint64_t r = read_.load(std::memory_order_relaxed);
    if (dropPending_.load(std::memory_order_acquire) &&
        dropPending_.exchange(false, std::memory_order_acq_rel)) {
      // The reader may already have taken bytes written after the reset; it never goes back.
      r = std::max(r, dropTo_.load(std::memory_order_relaxed));
      read_.store(r, std::memory_order_release);
    }
    return r;
  }

  std::array<uint8_t, kSize> data_{};
  std::atomic<uint64_t> written_{0};  // position of the last byte stored
  std::atomic<uint64_t> read_{0};     // position of the last byte consumed
  std::atomic<bool> overflow_{false};
  std::atomic<uint64_t> dropTo_{0};  // the write position when the last reset was asked for
  std::atomic<bool> dropPending_{false};
};

}  // namespace arv
