// The receiver against the real 100 ms timer: its timeouts are counted in the timer's ticks.
#include <gtest/gtest.h>

#include <chrono>

#include "flash/flash_link.h"
#include "flash/flash_steps.h"
#include "flash/tick_source.h"

namespace arv {
namespace {

struct NoLink : PacketLink {
  int handOver(const uint8_t*, int) override { return 0; }
  void requestRingReset() override {}
};

struct Said : FlashMessages {
  std::vector<std::string> texts;
  void addMessage(Rgb, std::string_view text) override { texts.emplace_back(text); }
  void clearMessages() override { texts.clear(); }
};

TEST(TimerTicksReceiver, aSilentLoaderTimesOutAfterElevenTicksOfTheTimer) {
  RingBuffer ring;
  NoLink noLink;
  Said said;
  CommandSender commands(noLink, systemClock());
  TimerTicks ticks;
  FlashLink link(commands, ring, ticks, systemClock(), said);
  const uint32_t before = ticks.ticks();
  auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(link.receiveFlashReply(), -1);
  auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(said.texts, std::vector<std::string>{std::string(kRxTimeout1)});
  EXPECT_GE(ticks.ticks() - before, 11u);
  // The wait ended because the ticks moved on, not some other way.
  EXPECT_GE(waited, std::chrono::milliseconds(1000));
}

}  // namespace
}  // namespace arv
