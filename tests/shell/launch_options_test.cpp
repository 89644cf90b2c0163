// The command line: the opt-in flash tools, the help text, and for unattended runs a screenshot
// after some seconds and a quit after some more; everything else refused.
#include "shell/launch_options.h"

#include <gtest/gtest.h>

namespace arv {
namespace {

// "--screenshot-after" takes two arguments, seconds and a file, while "--quit-after" takes one.
// Both 4.5 and 6 are exact in binary floating point, so plain equality is enough.
TEST(LaunchOptions, screenshotAndQuitTimesAreRead) {
  const auto options =
      parseLaunchOptions({"--screenshot-after", "4.5", "/tmp/shot.png", "--quit-after", "6"});
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->screenshotAfterSeconds, 4.5);
  EXPECT_EQ(options->screenshotPath, "/tmp/shot.png");
  EXPECT_EQ(options->quitAfterSeconds, 6.0);
  // An empty command line is valid. The times are then unset rather than zero, which keeps "not
  // asked for" apart from "at once".
  const auto none = parseLaunchOptions({});
  ASSERT_TRUE(none.has_value());
  EXPECT_FALSE(none->screenshotAfterSeconds.has_value());
  EXPECT_FALSE(none->quitAfterSeconds.has_value());
}

TEST(LaunchOptions, theFlashToolsAreOptInAndTheHelpNamesThem) {
  const auto plain = parseLaunchOptions({"--quit-after", "3"});
  ASSERT_TRUE(plain.has_value());
  EXPECT_FALSE(plain->flashTools);
  // The flag takes no value, so the argument after it must be read as the next option.
  const auto tools = parseLaunchOptions({"--flash-tools", "--quit-after", "3"});
  ASSERT_TRUE(tools.has_value());
  EXPECT_TRUE(tools->flashTools);
  EXPECT_EQ(tools->quitAfterSeconds, 3.0);

  // The help request is found at any position in these lists, also behind another option, and
  // through a function separate from the parser.
  EXPECT_TRUE(wantsHelp({"--flash-tools", "--help"}));
  EXPECT_TRUE(wantsHelp({"-h"}));
  EXPECT_FALSE(wantsHelp({"--flash-tools"}));
  const std::string help = kLaunchHelp;
  // The two leading blanks in the search tie each name to the indented option list, so a mention
  // inside a sentence of the help does not count.
  for (const char* option : {"--flash-tools", "--screenshot-after", "--quit-after", "--version",
                             "--write-icon", "--help"}) {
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
  EXPECT_EQ(icon->iconSize, 48);
  EXPECT_EQ(icon->iconPath, "/tmp/vantix.png");
  EXPECT_FALSE(icon->version);
}

// Anything else is refused, and the reason names the option or argument at fault.
TEST(LaunchOptions, anythingElseIsRefusedWithItsReason) {
  // Each entry pairs a command line with a piece of the expected reason, and some pieces are cut
  // short. Icon sizes run from 16 to 1024, so 8 and 4096 fail on either side, and "48px" fails for
  // the text after its digits. "--write-icon" behind another option is told that it stands alone
  // even when its own arguments are missing.
  const std::vector<std::pair<std::vector<std::string>, std::string>> bad = {
      {{"--screenshot-after", "5"}, "option '--screenshot-after' needs SECONDS and a FILE"},
      {{"--screenshot-after", "x", "f.png"}, "'x' is not a number of seconds"},
      {{"--screenshot-after", "-1", "f"}, "'-1' is not a number of seconds"},
      {{"--screenshot-after", "5", ""}, "needs SECONDS and a FILE"},
      {{"--quit-after"}, "option '--quit-after' needs SECONDS"},
      {{"--quit-after", "soon"}, "'soon' is not a number of seconds"},
      {{"--config", "ARV_Vantix.cfg"}, "unknown option '--config'"},
      {{"--bogus"}, "unknown option '--bogus'"},
      {{"--flash-tools=1"}, "unknown option '--flash-tools=1'"},
      {{"extra"}, "unexpected argument 'extra'"},
      {{"--port"}, "option '--port' needs a PATH"},
      {{"--port", ""}, "option '--port' needs a PATH"},
      {{"--version", "--quit-after", "1"}, "option '--version' stands alone"},
      {{"--write-icon", "48"}, "option '--write-icon' stands alone, with SIZE and FILE"},
      {{"--write-icon", "8", "f.png"}, "icon size '8' is not a number of pixels from 16 to 1024"},
      {{"--write-icon", "4096", "f.png"}, "icon size '4096'"},
      {{"--write-icon", "48px", "f.png"}, "icon size '48px'"},
      {{"--write-icon", "48", ""}, "option '--write-icon' needs a FILE"},
      {{"--quit-after", "1", "--write-icon", "48", "f.png"}, "option '--write-icon' stands alone"},
      {{"--quit-after", "1", "--write-icon"}, "option '--write-icon' stands alone"},
  };
  for (const auto& [args, reason] : bad) {
    // A new string for every case, so that a reason left by the case before cannot satisfy the
    // search.
    std::string problem;
    EXPECT_FALSE(parseLaunchOptions(args, &problem).has_value()) << args[0];
    EXPECT_NE(problem.find(reason), std::string::npos) << args[0] << ": " << problem;
  }
}

TEST(LaunchOptions, aPortPathIsTakenAsItStands) {
  // Starts with old text to show that a successful parse clears the reason, and does not merely
  // leave it untouched.
  std::string problem = "old";
  const auto options = parseLaunchOptions(
      {"--port", "/dev/serial/by-id/usb-FTDI-if00-port0", "--flash-tools"}, &problem);
  ASSERT_TRUE(options.has_value());
  EXPECT_EQ(options->port, "/dev/serial/by-id/usb-FTDI-if00-port0");
  EXPECT_TRUE(options->flashTools);
  EXPECT_EQ(problem, "");
  EXPECT_EQ(parseLaunchOptions({})->port, "");
  EXPECT_NE(std::string(kLaunchHelp).find("  --port PATH"), std::string::npos);
}

}  // namespace
}  // namespace arv
