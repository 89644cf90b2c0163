// "arvtool config FILE": prints the file a save would write after loading FILE, and never
// creates FILE.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "platform/paths.h"
#include "support/tool_runner.h"

namespace arv {
namespace {

// Each test with one runner and its folder.
class ConfigCommandTest : public test::ToolTest {};

TEST_F(ConfigCommandTest, printsExactlyWhatTheProgramWouldSave) {
  const std::string content =
      "[PORT]COM3\r\n[RDLN] 9000\r\n[XPOSHWND] 700\n[ACTVFBNK] 1\r\n[SAVETRIP] 1\r\n"
      "[TOTALPW] 1234.5\r\n[UD4ACTIVE] 1\r\n[UD4NAME] Oil\r\n[UD4UNIT] ABCDE\r\n"
      "[AD3TYPE] 2\r\n[AD3INDEX] 4\r\n[lrnlwr] 10\r\n";
  test::writeTextFile(folder_ + "input.cfg", content);
  // The library gets its own copy because saveConfig below writes over the file it is given, while
  // input.cfg must stay untouched for the last check.
  test::writeTextFile(folder_ + "library.cfg", content);

  ASSERT_EQ(run("config '" + folder_ + "input.cfg'"), 0) << err;
  EXPECT_EQ(err, "");

  Settings settings;
  loadConfig(settings, folder_ + "library.cfg");
  ASSERT_TRUE(saveConfig(settings, folder_ + "library.cfg").saved());
  EXPECT_EQ(out, test::readTextFile(folder_ + "library.cfg"));
  // Tool and library could change together unnoticed, so three results are spelled out: COM3
  // without a space before it loses its first letter, 1234.5 is written with six decimals, and the
  // unit ABCDE becomes NEW. The leading CR LF ties each key to the start of a line.
  EXPECT_NE(out.find("\r\n[PORT] OM3\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\n[TOTALPW] 1234.500000\r\n"), std::string::npos);
  EXPECT_NE(out.find("\r\n[UD4UNIT] NEW\r\n"), std::string::npos);
  // The input is only read.
  EXPECT_EQ(test::readTextFile(folder_ + "input.cfg"), content);
}

TEST_F(ConfigCommandTest, emptyFileGivesTheBuiltInValues) {
  test::writeTextFile(folder_ + "empty.cfg", "");
  ASSERT_EQ(run("config '" + folder_ + "empty.cfg'"), 0) << err;
  size_t lines = 0;
  // Going on from at + 2 steps over the CR LF just found, so none is counted twice.
  for (size_t at = out.find("\r\n"); at != std::string::npos; at = out.find("\r\n", at + 2)) {
    ++lines;
  }
  EXPECT_EQ(lines, 259u);
  EXPECT_EQ(out.rfind("[ID] ARV Classic Vantix Display\r\n[PORT] COM2\r\n", 0), 0u);
  EXPECT_NE(out.find("\r\n[RDLN] 5800\r\n"), std::string::npos);
  // The last line is 15 bytes, 13 characters and CR LF, so nothing may follow it.
  EXPECT_EQ(out.substr(out.size() - 15), "[AD7FPPREF] 0\r\n");
}

TEST_F(ConfigCommandTest, missingFileFailsAndIsNotCreated) {
  const std::string path = folder_ + "absent.cfg";
  EXPECT_EQ(run("config '" + path + "'"), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err.rfind("arvtool: ", 0), 0u) << err;
  // The first newline must also be the last character, which makes the message one line. An empty
  // err would pass here, as both sides wrap to npos, but the prefix check above fails it.
  EXPECT_EQ(err.find('\n'), err.size() - 1) << err;
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ConfigCommandTest, folderOrMissingArgumentIsRefused) {
  EXPECT_EQ(run("config '" + folder_ + "'"), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(run("config"), 2);
  EXPECT_EQ(run("config a b"), 2);
}

TEST_F(ConfigCommandTest, readOnlyFileIsReadAsAnyOther) {
  const std::string path = folder_ + "locked.cfg";
  test::writeTextFile(path, "[RDLN] 4321\r\n");
  // Without write permission, an ordinary user's attempt to open the file for writing would fail,
  // so the command has to manage with reading.
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  ASSERT_EQ(run("config '" + path + "'"), 0) << err;
  EXPECT_NE(out.find("\r\n[RDLN] 4321\r\n"), std::string::npos);
}

TEST_F(ConfigCommandTest, endlessOrHugeInputIsRefusedAtOnce) {
  // This device never reaches an end of file, so reading it to the end would hang the test.
  EXPECT_EQ(run("config /dev/zero"), 2);
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "arvtool: cannot read /dev/zero: a device, not a regular file\n");
  test::writeTextFile(path("huge.cfg"), std::string(kConfigFileSizeLimit + 1, 'x'));
  EXPECT_EQ(run("config '" + path("huge.cfg") + "'"), 2);
  EXPECT_EQ(err, "arvtool: cannot read " + path("huge.cfg") +
                     ": larger than 1 MB, not a configuration file\n");
}

}  // namespace
}  // namespace arv
