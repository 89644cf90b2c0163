// The seconds counter counts while its timer exists and stops with it.
#include "platform/qt/second_ticks_timer.h"

#include <gtest/gtest.h>

#include <QTest>
#include <memory>

namespace arv {
namespace {

TEST(SecondTicksTimerTest, countsEachPeriodUntilDestroyed) {
  std::atomic<uint32_t> ticks{0};
  auto timer = std::make_unique<SecondTicksTimer>(ticks, std::chrono::milliseconds(5));
  EXPECT_EQ(ticks.load(), 0u);  // counted by the event loop, not at once
  for (int i = 0; i < 200 && ticks.load() < 3; ++i) QTest::qWait(5);
  EXPECT_GE(ticks.load(), 3u);
  timer.reset();
  const uint32_t stopped = ticks.load();
  QTest::qWait(30);
  EXPECT_EQ(ticks.load(), stopped);
}

}  // namespace
}  // namespace arv
