// What the program does with the configuration file's results: a read-only file is used and
// reported once, not at every save; a clamped setting stays clamped in memory as in the file.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "config/config_file.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/sound.h"
#include "shell/program.h"
#include "support/arvtool_process.h"
#include "support/test_files.h"

namespace arv {
namespace {

class ConfigMessagesTest : public ::testing::Test {
 protected:
  std::unique_ptr<Program> start() {
    return std::make_unique<Program>(ProgramEnvironment{systemClock(), dialogs, sound, path});
  }

  test::ScratchFolder folder;
  const std::string path = folder.path("ARV_Vantix.cfg");
  RecordingDialogs dialogs;
  CountingAlertSound sound;
};

TEST_F(ConfigMessagesTest, aReadOnlyFileIsUsedAndReportedOnce) {
  const std::string content = "[RDLN] 4321\r\n[PORT] COM7\r\n";
  test::writeTextFile(path, content);
  ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
  std::unique_ptr<Program> program = start();
  EXPECT_EQ(program->settings.rdln, 4321);
  EXPECT_EQ(program->settings.port, "COM7");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text,
            "Configuration File is read-only, changes will not be saved: \n\n " + path);
  EXPECT_EQ(dialogs.messages[0].caption, "Configuration File Error");

  // Every later save (a display switch, a new log, the exit) is refused without a word.
  EXPECT_EQ(program->saveConfig(), -1);
  EXPECT_EQ(program->saveConfig(), -1);
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(test::readTextFile(path), content);
}

// A second program on the same configuration file keeps its settings to itself: the first
// one's file is not overwritten when the second one saves or ends.
TEST_F(ConfigMessagesTest, aSecondProgramOnTheSameFileSaysSoAndNeverSavesIt) {
  test::writeTextFile(path, "[PORT] COM7\r\n");
  std::unique_ptr<Program> first = start();
  EXPECT_TRUE(dialogs.messages.empty());
  first->settings.dlog = "first.dat";
  ASSERT_EQ(first->saveConfig(), 0);
  const std::string saved = test::readTextFile(path);

  std::unique_ptr<Program> second = start();
  EXPECT_EQ(second->settings.dlog, "first.dat");
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(
      dialogs.messages[0].text,
      "Configuration File is in use by another Vantix, changes will not be saved: \n\n " + path);
  second->settings.dlog = "second.dat";
  EXPECT_EQ(second->saveConfig(), -1);
  EXPECT_EQ(second->saveConfig(true), -1);
  second.reset();
  EXPECT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(test::readTextFile(path), saved);

  // Once the first one ends the file is free again.
  first.reset();
  std::unique_ptr<Program> third = start();
  EXPECT_EQ(third->saveConfig(), 0);
  EXPECT_EQ(dialogs.messages.size(), 1u);
}

TEST_F(ConfigMessagesTest, aSettingClampedBySavingIsKeptClamped) {
  std::unique_ptr<Program> program = start();
  program->settings.xPosHwnd = 1500;
  program->settings.actvFbnk = 1;
  ASSERT_EQ(program->saveConfig(), 0);
  EXPECT_EQ(program->settings.xPosHwnd, 1280);
  EXPECT_EQ(program->settings.actvFbnk, -1);
  const std::string saved = test::readTextFile(path);
  EXPECT_NE(saved.find("\r\n[XPOSHWND] 1280\r\n"), std::string::npos);
  EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ConfigMessagesTest, aFileThatCannotBeOpenedIsReportedAtEachSave) {
  const std::string missing = folder.path("gone/ARV_Vantix.cfg");
  Program program(ProgramEnvironment{systemClock(), dialogs, sound, missing});
  ASSERT_EQ(dialogs.messages.size(), 1u);
  EXPECT_EQ(dialogs.messages[0].text, "Can not open Configuration File: \n\n " + missing);
  EXPECT_EQ(program.saveConfig(), -1);
  EXPECT_EQ(program.saveConfig(), -1);
  EXPECT_EQ(dialogs.messages.size(), 3u);
}

TEST_F(ConfigMessagesTest, aFileThatWasNotReadIsNeverWrittenOver) {
  // Over the size bound, and then one that may not be read at all (as root, by its kind).
  const std::string path = folder.path("ARV_Vantix.cfg");
  const std::string huge = "[RDLN] 1234\r\n" + std::string(kConfigFileSizeLimit, 'x');
  test::writeTextFile(path, huge);
  {
    Program program(ProgramEnvironment{systemClock(), dialogs, sound, path});
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_NE(dialogs.messages[0].text.find("was not read"), std::string::npos);
    EXPECT_EQ(program.saveConfig(), -1);
  }
  EXPECT_EQ(test::readTextFile(path), huge);
  ASSERT_EQ(std::remove(path.c_str()), 0);
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  {
    Program program(ProgramEnvironment{systemClock(), dialogs, sound, path});
    EXPECT_EQ(program.saveConfig(), -1);
  }
  struct stat st {};
  ASSERT_EQ(::lstat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

}  // namespace
}  // namespace arv
