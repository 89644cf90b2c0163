// The tick thread counts while it runs, is read from another thread, and stops when destroyed.
#include "platform/periodic_ticker.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

namespace arv {
namespace {

// Each test lends an atomic counter to a ticker and reads it during the ticker's life and after
// its destructor, which must have ended the counting by the time it returns.
TEST(PeriodicTickerTest, countsWhileRunningAndNotAfterItIsDestroyed) {
  std::atomic<uint32_t> ticks{0};
  auto ticker = std::make_unique<PeriodicTicker>(ticks, std::chrono::milliseconds(2));
  // Leaves at five ticks, and gives up after 1000 sleeps if none come.
  for (int i = 0; i < 1000 && ticks.load() < 5; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  EXPECT_GE(ticks.load(), 5u);
  ticker.reset();
  const uint32_t stopped = ticks.load();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_EQ(ticks.load(), stopped);
}

TEST(PeriodicTickerTest, stopsPromptlyEvenWithALongPeriod) {
  std::atomic<uint32_t> ticks{0};
  const auto start = std::chrono::steady_clock::now();
  { PeriodicTicker ticker(ticks, std::chrono::hours(1)); }
  // A destructor that slept out the period would take an hour.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::minutes(1));
  EXPECT_EQ(ticks.load(), 0u);
}

}  // namespace
}  // namespace arv
