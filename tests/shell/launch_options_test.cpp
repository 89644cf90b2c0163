// The command line of unattended runs: a screenshot after some seconds, a quit after some more,
// and everything else refused.
#include "shell/launch_options.h"

#include <gtest/gtest.h>

namespace arv {
namespace {

TEST(LaunchOptions, screenshotAndQuitTimesAreRead) {
  const auto options =
      parseLaunchOptions({"--screenshot-after", "4.5", "/tmp/shot.png", "--quit-after", "6"});
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->screenshotAfterSeconds, 4.5);
  EXPECT_EQ(options->screenshotPath, "/tmp/shot.png");
  EXPECT_EQ(options->quitAfterSeconds, 6.0);
  const auto none = parseLaunchOptions({});
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->screenshotAfterSeconds.has_value());
  EXPECT_FALSE(none->quitAfterSeconds.has_value());
}

TEST(LaunchOptions, anythingElseIsRefused) {
  const std::vector<std::vector<std::string>> bad = {
      {"--screenshot-after", "5"},
      {"--screenshot-after", "x", "f.png"},
      {"--screenshot-after", "-1", "f"},
      {"--screenshot-after", "5", ""},
      {"--quit-after"},
      {"--quit-after", "soon"},
      {"--config", "ARV_Vantix.cfg"},
      {"extra"},
  };
  for (const auto& args : bad) EXPECT_FALSE(parseLaunchOptions(args).has_value()) << args[0];
}

}  // namespace
}  // namespace arv
