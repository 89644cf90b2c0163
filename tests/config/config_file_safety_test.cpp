// The configuration file kept safe: a save that cannot be written whole leaves the old file as
// it was, a read-only file is read but never replaced, the loader's memory and time stay bounded
// on any input, and reals stay finite.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cfloat>
#include <cmath>
#include <filesystem>
#include <string>

#include "config/config_file.h"
#include "config/settings.h"
#include "config_test_files.h"

namespace arv {
namespace {

// Files of this process may grow to `bytes` only, as on a disk that is full beyond them.
class FileSizeLimit {
 public:
  // The limit holds for the whole process, so an object of this class should live only around the
  // one save that is meant to fail.
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    // The default action of SIGXFSZ ends the process. With the signal ignored, a write past the
    // limit fails with EFBIG instead, an error the save can report.
    oldHandler_ = ::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = saved_;
    // Only the soft limit is lowered. An unprivileged process cannot raise a lowered hard limit
    // again, so the destructor could not undo that.
    limit.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &limit);
  }
  // The limit goes back before the handler, so the signal's default action is never in force while
  // files are still limited.
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    ::signal(SIGXFSZ, oldHandler_);
  }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit saved_{};
  sighandler_t oldHandler_ = SIG_DFL;
};

// Counts the direct entries of the folder, whatever their kind, so a temporary file left behind by
// a save shows up as one more.
size_t filesIn(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

// The text a save of these settings must produce, built in memory so that a file can be compared
// with it byte for byte.
std::string saved(Settings settings) {
  std::string text;
  writeConfigLines(settings, text);
  return text;
}

class ConfigSafetyTest : public ::testing::Test {
 protected:
  test::ConfigFolder files;
};

TEST_F(ConfigSafetyTest, aSaveThatRunsOutOfSpaceKeepsTheOldFileWhole) {
  Settings before;
  before.port = "/dev/ttyUSB0";
  ASSERT_TRUE(saveConfig(before, files.path()).saved());
  const std::string old = files.read();

  Settings after;
  // Long names make the new text differ clearly from the old one, so a partly written file could
  // not pass for it.
  for (UserDevice& device : after.userDevices) device.name = std::string(40, 'n');
  ConfigResult result;
  {
    // Half the old size is too little for the new text, so the write breaks off midway. The inner
    // scope lifts the limit before the checks and the second save.
    FileSizeLimit full(old.size() / 2);
    result = saveConfig(after, files.path());
  }
  EXPECT_EQ(result.status, ConfigStatus::WriteFailed);
  EXPECT_EQ(result.error, EFBIG);
  EXPECT_EQ(result.caption, "Configuration File Error");
  EXPECT_EQ(result.text.rfind("Writing Configuration File failed", 0), 0u) << result.text;
  EXPECT_EQ(result.text.find("Can not open"), std::string::npos);
  EXPECT_NE(result.text.find(files.path()), std::string::npos);
  EXPECT_EQ(files.read(), old);
  EXPECT_EQ(filesIn(files.folder()), 1u);  // nothing left beside it

  // With room again the same save goes through.
  EXPECT_TRUE(saveConfig(after, files.path()).saved());
  EXPECT_EQ(files.read(), saved(after));
}

// The configuration path is a link to real.cfg. The save must write through to that file and leave
// the link a link, with mode 0640 carried over to the new content.
TEST_F(ConfigSafetyTest, aSaveKeepsTheFilesPermissionsAndReplacesTheTargetOfALink) {
  files.write("[RDLN] 1000\r\n", "real.cfg");
  ASSERT_EQ(::chmod(files.path("real.cfg").c_str(), 0640), 0);
  std::filesystem::create_symlink(files.path("real.cfg"), files.path());
  Settings settings;
  ASSERT_TRUE(saveConfig(settings, files.path()).saved());
  EXPECT_TRUE(std::filesystem::is_symlink(files.path()));
  EXPECT_EQ(files.read("real.cfg"), saved(settings));
  struct stat st {};
  ASSERT_EQ(::stat(files.path("real.cfg").c_str(), &st), 0);
  // The mask drops the file type bits of st_mode and keeps the permission, set-id and sticky bits.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ConfigSafetyTest, aReadOnlyFileIsReadButNeverReplaced) {
  const std::string content = "[RDLN] 4321\r\n[PORT] COM7\r\n";
  files.write(content);
  ASSERT_EQ(::chmod(files.path().c_str(), 0444), 0);
  Settings settings;
  const ConfigResult loaded = loadConfig(settings, files.path());
  EXPECT_EQ(loaded.status, ConfigStatus::ReadOnly);
  EXPECT_TRUE(loaded.read());
  EXPECT_EQ(loaded.linesApplied, 2u);
  EXPECT_EQ(settings.rdln, 4321);
  EXPECT_EQ(settings.port, "COM7");
  EXPECT_EQ(loaded.text,
            "Configuration File is read-only, changes will not be saved: \n\n " + files.path());
  EXPECT_EQ(loaded.caption, "Configuration File Error");

  // The changed value makes the settings differ from the file, so a replacement would be seen in
  // its content.
  settings.rdln = 5000;
  const ConfigResult save = saveConfig(settings, files.path());
  EXPECT_EQ(save.status, ConfigStatus::ReadOnly);
  EXPECT_EQ(files.read(), content);
}

// The valid first line puts the file 13 bytes over the limit. Since rdln keeps its built-in 5800,
// not even that line was applied before the refusal.
TEST_F(ConfigSafetyTest, aFileOverOneMegabyteIsRefusedAndChangesNothing) {
  files.write("[RDLN] 1234\r\n" + std::string(kConfigFileSizeLimit, 'x'));
  Settings settings;
  const ConfigResult loaded = loadConfig(settings, files.path());
  EXPECT_EQ(loaded.status, ConfigStatus::TooLarge);
  EXPECT_FALSE(loaded.read());
  EXPECT_EQ(settings.rdln, 5800);
  EXPECT_EQ(loaded.caption, "Configuration File Error");
  EXPECT_NE(loaded.text.find("larger than 1 MB"), std::string::npos);

  // A device that never ends is refused unread, as no regular file.
  Settings device;
  const ConfigResult endless = loadConfig(device, "/dev/zero", ConfigCreate::Never);
  EXPECT_EQ(endless.status, ConfigStatus::ReadFailed);
  EXPECT_EQ(endless.oneLine(), "cannot read /dev/zero: a device, not a regular file");
  EXPECT_FALSE(endless.read());
  EXPECT_EQ(device.rdln, 5800);
}

TEST_F(ConfigSafetyTest, piecesAcrossTheReadersChunksLoadAsFromMemory) {
  // Line ends and long lines placed on every side of the loader's 64 kB read chunks.
  std::string text;
  while (text.size() < 65536 - 20) text += "[RDLN] 1111\r\n";
  // The loop stops at 65520 bytes (5040 lines of 13), and 15 fillers bring it to 65535. The CR
  // added next is the last byte of the first chunk and its LF the first byte of the second.
  text.resize(65535, 'z');
  text += "\r\n[PORT] COM5\r\r\n[DLOG] " + std::string(2000, 'd') + "\r\n";
  while (text.size() < 3 * 65536 + 5)
    text += "[MPHRANGE] 150\r\n[UD3NAME] " + std::string(700, 'u') + "\r";
  text += "\n[LRNUPR] 99";
  files.write(text);
  Settings fromFile;
  const ConfigResult loaded = loadConfig(fromFile, files.path());
  ASSERT_EQ(loaded.status, ConfigStatus::Loaded);
  Settings fromMemory;
  // The same text read from memory is the reference. Equal line counts catch a piece lost or
  // doubled at a chunk edge, and equal saved texts compare the settings beyond the three checked
  // below.
  const ConfigResult read = readConfigText(fromMemory, text);
  EXPECT_EQ(loaded.linesApplied, read.linesApplied);
  EXPECT_EQ(saved(fromFile), saved(fromMemory));
  EXPECT_EQ(fromFile.port, "COM5");
  EXPECT_EQ(fromFile.lrnUpr, 99);
  EXPECT_EQ(fromFile.mphRange, 150);
}

TEST_F(ConfigSafetyTest, realsBeyondADoubleStayFiniteAndReloadAsSaved) {
  Settings settings;
  // [SAVETRIP] 1 is needed here: without it the totals are zeroed after the last line and the
  // limits would not show.
  readConfigText(settings, "[SAVETRIP] 1\r\n[TOTALPW] 1e400\r\n[TOTALVSS] -1e999\r\n");
  EXPECT_EQ(settings.totalPw, DBL_MAX);
  EXPECT_EQ(settings.totalVss, -DBL_MAX);
  const std::string text = saved(settings);
  EXPECT_EQ(text.find("inf"), std::string::npos);
  Settings again;
  readConfigText(again, text);
  EXPECT_EQ(again.totalPw, DBL_MAX);
  EXPECT_EQ(again.totalVss, -DBL_MAX);

  // A total that overflowed in memory is written as a number, never as "inf" or "nan".
  Settings running;
  running.saveTrip = 1;
  running.totalPw = HUGE_VAL;
  running.totalVss = std::nan("");
  const std::string written = saved(running);
  EXPECT_EQ(written.find("inf"), std::string::npos);
  EXPECT_EQ(written.find("nan"), std::string::npos);
  // The line ends on both sides make this match a whole line, so neither a minus sign nor further
  // digits can slip through.
  EXPECT_NE(written.find("\r\n[TOTALVSS] 0.000000\r\n"), std::string::npos);
}

}  // namespace
}  // namespace arv
