// The tick thread counts while it runs, is read from another thread, and stops when destroyed.
#include "platform/periodic_ticker.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "support/wait_until.h"

namespace arv {
namespace {

// The counter goes with the ticker: a tick after the destructor returned would write freed
// memory, which the sanitizers report, rather than a count looked at after a guessed pause.
TEST(PeriodicTickerTest, countsWhileRunningAndNotAfterItIsDestroyed) {
  auto ticks = std::make_unique<std::atomic<uint32_t>>(0);
  auto ticker = std::make_unique<PeriodicTicker>(*ticks, std::chrono::milliseconds(2));
  EXPECT_TRUE(test::waitUntil([&] { return ticks->load() >= 5; }, 10000));
  ticker.reset();  // joins the tick thread
  ticks.reset();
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
