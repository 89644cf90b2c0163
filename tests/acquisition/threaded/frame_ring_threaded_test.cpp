// The ring between a writer thread and the frame reader on another thread, as the communication
// and display threads use it.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "../frame_stream.h"
#include "acquisition/frame_reader.h"

namespace arv {
namespace {

TEST(FrameRingThreadedTest, bytesArriveInOrderAcrossThreads) {
  auto ring = std::make_unique<RingBuffer>();
  constexpr int kBytes = 500'000;
  std::thread writer([&] {
    for (int i = 0; i < kBytes;) {
      if (ring->write(static_cast<uint8_t>(i % 253))) ++i;
    }
  });
  int expected = 0;
  while (expected < kBytes) {
    int b = ring->read();
    if (b < 0) continue;
    ASSERT_EQ(b, expected % 253) << "byte " << expected;
    ++expected;
  }
  writer.join();
  EXPECT_EQ(ring->count(), 0);
}

TEST(FrameRingThreadedTest, readerTakesEveryFrameWhileTheWriterFillsTheRing) {
  auto ring = std::make_unique<RingBuffer>();
  test::CountingClock clock;
  FrameSource source(*ring, clock);
  constexpr int kFrames = 3000;
  std::atomic<bool> done{false};
  std::thread writer([&] {
    for (int n = 0; n < kFrames; ++n) {
      for (uint8_t b : test::wireFrame(test::quietPayload(n))) {
        while (!ring->write(b)) std::this_thread::yield();
      }
    }
    done.store(true);
  });

  DataFrame payload{};
  char time[kTimeTextBufferSize];
  char mark[kMarkTextBufferSize];
  int good = 0;
  // Read only when a whole frame waits, as the display thread does with its 360-byte threshold.
  while (good < kFrames) {
    if (ring->count() < kFrameSize) {
      if (done.load() && ring->count() < kFrameSize) break;
      std::this_thread::yield();
      continue;
    }
    ASSERT_EQ(readFrame(source, payload.data(), time, mark), FrameStatus::Good);
    ASSERT_EQ(payload, test::quietPayload(good)) << "frame " << good;
    ++good;
  }
  writer.join();
  EXPECT_EQ(good, kFrames);
}

}  // namespace
}  // namespace arv
