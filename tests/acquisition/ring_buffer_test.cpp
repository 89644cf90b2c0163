// The receive ring: capacity, dropping on overflow, order across the wrap, peek and reset.
#include "acquisition/ring_buffer.h"

#include <gtest/gtest.h>

#include <memory>

namespace arv {
namespace {

// Drives one RingBuffer from a single thread and compares what read(), peek() and count() return
// with what was written. Each test gets a fresh ring from the fixture, so the wrap-around cases
// can be worked out by hand. One slot fewer than the ring size can be filled, hence kSize - 1 as
// the capacity.
constexpr int kCapacity = RingBuffer::kSize - 1;

class RingBufferTest : public ::testing::Test {
 protected:
  std::unique_ptr<RingBuffer> ring_ = std::make_unique<RingBuffer>();
};

TEST_F(RingBufferTest, emptyRingReadsAndPeeksNothing) {
  EXPECT_EQ(ring_->count(), 0);
  EXPECT_EQ(ring_->read(), -1);
  EXPECT_EQ(ring_->peek(), -1);
}

TEST_F(RingBufferTest, holds18431BytesAndDropsTheNextWithoutOverwriting) {
  for (int i = 0; i < kCapacity; ++i) ASSERT_TRUE(ring_->write(static_cast<uint8_t>(i)));
  EXPECT_EQ(ring_->count(), kCapacity);
  EXPECT_FALSE(ring_->overflow());

  EXPECT_FALSE(ring_->write(0xEE));
  EXPECT_TRUE(ring_->overflow());
  EXPECT_EQ(ring_->count(), kCapacity);

  // Byte 18430, the last one stored, reads back as 18430 & 0xFF = 0xFE, so a refused 0xEE that had
  // replaced it would show here.
  for (int i = 0; i < kCapacity; ++i) ASSERT_EQ(ring_->read(), i & 0xFF) << "byte " << i;
  EXPECT_EQ(ring_->read(), -1);
}

TEST_F(RingBufferTest, nextStoredByteClearsTheOverflowFlag) {
  // One write more than fits: the last is refused and raises the flag. The read below frees a
  // single slot, so the next write is stored and the ring is full again without an overflow.
  for (int i = 0; i < RingBuffer::kSize; ++i) ring_->write(1);
  ASSERT_TRUE(ring_->overflow());
  ring_->read();
  EXPECT_TRUE(ring_->write(2));
  EXPECT_FALSE(ring_->overflow());
  EXPECT_EQ(ring_->count(), kCapacity);
}

TEST_F(RingBufferTest, orderAndCountSurviveManyWrapArounds) {
  int written = 0;
  int readBack = 0;
  // Chunks that do not divide the ring size, so the indices wrap at every possible phase.
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 7001; ++i) ASSERT_TRUE(ring_->write(static_cast<uint8_t>(written++ % 251)));
    ASSERT_EQ(ring_->count(), written - readBack);
    ASSERT_EQ(ring_->peek(), readBack % 251);
    for (int i = 0; i < 7001; ++i) ASSERT_EQ(ring_->read(), readBack++ % 251);
    ASSERT_EQ(ring_->count(), 0);
  }
}

TEST_F(RingBufferTest, countStaysRightWhileTheWriteIndexHasWrappedBehindTheReadIndex) {
  // With 18432 slots and a start at 0, the write index ends at 19000 - 18432 = 568 while the read
  // index stands at 17990. A plain difference would be negative; the count must be 10 old bytes
  // plus 1000 new ones.
  for (int i = 0; i < 18000; ++i) ring_->write(0);
  for (int i = 0; i < 17990; ++i) ring_->read();
  for (int i = 0; i < 1000; ++i) ring_->write(static_cast<uint8_t>(i));
  EXPECT_EQ(ring_->count(), 1010);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ring_->read(), 0);
  EXPECT_EQ(ring_->read(), 0);
  EXPECT_EQ(ring_->read(), 1);
}

TEST_F(RingBufferTest, peekDoesNotConsume) {
  ring_->write(0x55);
  ring_->write(0xAA);
  EXPECT_EQ(ring_->peek(), 0x55);
  EXPECT_EQ(ring_->peek(), 0x55);
  EXPECT_EQ(ring_->count(), 2);
  EXPECT_EQ(ring_->read(), 0x55);
  EXPECT_EQ(ring_->peek(), 0xAA);
}

TEST_F(RingBufferTest, resetDropsWaitingBytes) {
  for (int i = 0; i < 300; ++i) ring_->write(3);
  ring_->reset();
  EXPECT_EQ(ring_->count(), 0);
  EXPECT_EQ(ring_->read(), -1);
  ring_->write(4);
  EXPECT_EQ(ring_->read(), 4);
}

TEST_F(RingBufferTest, resetKeepsBytesWrittenAfterItAndNeverMovesTheReaderBack) {
  // The reader serves the drop on its next access, so bytes that arrived after the reset
  // survive it.
  for (int i = 0; i < 10; ++i) ring_->write(1);
  ring_->reset();
  ring_->write(7);
  ring_->write(8);
  EXPECT_EQ(ring_->count(), 2);
  EXPECT_EQ(ring_->peek(), 7);
  EXPECT_EQ(ring_->read(), 7);
  EXPECT_EQ(ring_->read(), 8);
  EXPECT_EQ(ring_->read(), -1);

  // Across the wrap, too.
  for (int i = 0; i < RingBuffer::kSize - 5; ++i) ring_->write(2);
  ring_->reset();
  // Only four slots were free before the reset, so all ten bytes arrive only if the dropped ones
  // no longer take up room.
  for (int i = 0; i < 10; ++i) ring_->write(static_cast<uint8_t>(20 + i));
  EXPECT_EQ(ring_->count(), 10);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(ring_->read(), 20 + i);
  EXPECT_EQ(ring_->read(), -1);
}

}  // namespace
}  // namespace arv
