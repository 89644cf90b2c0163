// The settings hand-over: the newest whole copy is taken once, and a channel set-up asked for by
// any copy not yet taken is kept.
#include "config/settings_handover.h"

#include <gtest/gtest.h>

namespace arv {
namespace {

TEST(SettingsHandover, theNewestCopyIsTakenOnceAndKeepsAnEarlierSetUpRequest) {
  SettingsHandover handover;
  EXPECT_FALSE(handover.pending());
  EXPECT_FALSE(handover.take());

  Settings s;
  s.mphRange = 200;
  handover.publish(s, true);
  s.mphRange = 300;
  handover.publish(s, false);
  EXPECT_TRUE(handover.pending());
  std::optional<SettingsHandover::Taken> taken = handover.take();
  ASSERT_TRUE(taken);
  EXPECT_EQ(taken->settings.mphRange, 300);
  EXPECT_TRUE(taken->setUpChannels);
  EXPECT_FALSE(handover.pending());
  EXPECT_FALSE(handover.take());

  handover.publish(s, false);
  EXPECT_FALSE(handover.take()->setUpChannels);
}

}  // namespace
}  // namespace arv
