// The command line: the opt-in flash tools, the help text, and for unattended runs a screenshot
// after some seconds and a quit after some more; everything else refused.
#include "shell/launch_options.h"

#include <gtest/gtest.h>

namespace arv {
namespace {

TEST(LaunchOptions, screenshotAndQuitTimesAreRead) {
  // The screenshot option takes two values, the seconds and then the path, so "--quit-after" is
  // only recognised if the parser steps past both. 4.5 and 6 are exact in binary, which lets the
  // times be compared without a tolerance.
  const auto options =
      parseLaunchOptions({"--screenshot-after", "4.5", "/tmp/shot.png", "--quit-after", "6"});
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->screenshotAfterSeconds, 4.5);
  EXPECT_EQ(options->screenshotPath, "/tmp/shot.png");
  EXPECT_EQ(options->quitAfterSeconds, 6.0);
  // An empty command line is valid, and the times stay unset rather than becoming zero.
  const auto none = parseLaunchOptions({});
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->screenshotAfterSeconds.has_value());
  EXPECT_FALSE(none->quitAfterSeconds.has_value());
}

TEST(LaunchOptions, theFlashToolsAreOptInAndTheHelpNamesThem) {
  const auto plain = parseLaunchOptions({"--quit-after", "3"});
  ASSERT_TRUE(plain.has_value());
  EXPECT_FALSE(plain->flashTools);
  // The flag takes no value: "--quit-after" directly behind it must still be read as an option
  // with its 3.
  const auto tools = parseLaunchOptions({"--flash-tools", "--quit-after", "3"});
  ASSERT_TRUE(tools.has_value());
  EXPECT_TRUE(tools->flashTools);
  EXPECT_EQ(tools->quitAfterSeconds, 3.0);

  // Help is found behind another option too, not just in first place.
  EXPECT_TRUE(wantsHelp({"--flash-tools", "--help"}));
  EXPECT_TRUE(wantsHelp({"-h"}));
  EXPECT_FALSE(wantsHelp({"--flash-tools"}));
  const std::string help = kLaunchHelp;
  for (const char* option : {"--flash-tools", "--screenshot-after", "--quit-after", "--version",
                             "--write-icon", "--help"}) {
    // The two leading blanks tie the match to an indented option entry, so a mention within a
    // sentence after a single blank does not count.
    EXPECT_NE(help.find(std::string("  ") + option), std::string::npos) << option;
  }
  EXPECT_NE(std::string(kLaunchUsage).find("[--flash-tools]"), std::string::npos);
}

TEST(LaunchOptions, versionAndIconFileStandAlone) {
  const auto version = parseLaunchOptions({"--version"});
  ASSERT_TRUE(version.has_value());
  EXPECT_TRUE(version->version);
  const auto icon = parseLaunchOptions({"--write-icon", "48", "/tmp/vantix.png"});
  ASSERT_TRUE(icon.has_value());
  // 48 lies within the accepted sizes; the table of refused lines below has 8 and 4096 outside
  // them.
  EXPECT_EQ(icon->iconSize, 48);
  EXPECT_EQ(icon->iconPath, "/tmp/vantix.png");
  EXPECT_FALSE(icon->version);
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
      {"--flash-tools=1"},
      {"extra"},
      {"--version", "--quit-after", "1"},
      {"--write-icon", "48"},
      {"--write-icon", "8", "f.png"},
      {"--write-icon", "4096", "f.png"},
      {"--write-icon", "48px", "f.png"},
      {"--write-icon", "48", ""},
      {"--quit-after", "1", "--write-icon", "48", "f.png"},
      {"--quit-after", "1", "--write-icon"},
  };
  // The first argument labels a failure, so a row needs at least one element. An empty row would
  // not belong here anyway, as an empty command line is accepted.
  for (const auto& args : bad) EXPECT_FALSE(parseLaunchOptions(args).has_value()) << args[0];
}

}  // namespace
}  // namespace arv
