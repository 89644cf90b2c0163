// Whole-file replacement and the regular-file opens on real files: the old file stays whole
// through a full disk at any point, a failed sync and a signal; links are kept and followed;
// devices, pipes and folders are refused at once, without blocking.
#include "platform/file_replace.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <optional>
#include <string>

#include "platform/file_kind.h"
#include "platform/regular_open.h"
#include "platform/unique_file.h"
#include "support/failing_writer.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace arv {
namespace {

using test::FailingWriter;
using test::leftTemporaries;
using test::readTextFile;
using test::writeTextFile;

class FileReplaceTest : public ::testing::Test {
 protected:
  std::string path(const std::string& name) const { return scratch.path(name); }
  mode_t modeOf(const std::string& name) const {
    struct stat st {};
    return ::lstat(path(name).c_str(), &st) == 0 ? st.st_mode : 0;
  }

  test::ScratchFolder scratch;
  const std::string content = std::string(20000, 'n') + "end";
};

TEST_F(FileReplaceTest, replacesTheWholeFileKeepingItsModeAndAnyLinkToIt) {
  writeTextFile(path("cal.bin"), "old");
  ASSERT_EQ(::chmod(path("cal.bin").c_str(), 0640), 0);
  ASSERT_EQ(::symlink("cal.bin", path("link.bin").c_str()), 0);

  ASSERT_TRUE(replaceFile(path("link.bin"), content).ok());
  EXPECT_EQ(readTextFile(path("cal.bin")), content);
  EXPECT_TRUE(S_ISLNK(modeOf("link.bin")));
  EXPECT_EQ(modeOf("cal.bin") & 07777, 0640u);

  // A new file gets the mode the umask gives any new file.
  const mode_t mask = ::umask(022);
  ASSERT_TRUE(replaceFile(path("new.txt"), "x").ok());
  ::umask(mask);
  EXPECT_EQ(modeOf("new.txt") & 07777, 0644u);
  EXPECT_TRUE(leftTemporaries(scratch.folder()).empty());
}

TEST_F(FileReplaceTest, aFullDiskAtAnyPointOrAFailedSyncLeavesTheOldFileWhole) {
  struct Case {
    size_t room;
    bool failSync;
  };
  for (const Case c : {Case{0, false}, Case{1, false}, Case{8192, false},
                       Case{content.size() - 1, false}, Case{content.size(), true}}) {
    SCOPED_TRACE(c.room);
    writeTextFile(path("cal.bin"), "old");
    ReplaceResult result;
    {
      const FailingWriter full(c.room, c.failSync);
      result = replaceFile(path("cal.bin"), content);
    }
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, ENOSPC);
    EXPECT_EQ(result.reason, "No space left on device");
    EXPECT_EQ(readTextFile(path("cal.bin")), "old");
    EXPECT_TRUE(leftTemporaries(scratch.folder()).empty());
  }
}

TEST_F(FileReplaceTest, aStreamIntoTheNewFileReportsAFullDiskAtTheCommit) {
  writeTextFile(path("out.txt"), "old");
  const FailingWriter full(100);
  FileReplacement replacement(path("out.txt"));
  std::FILE* out = replacement.stream();
  ASSERT_NE(out, nullptr);
  for (int k = 0; k < 1000; ++k) std::fputs("a line of text\r\n", out);
  const ReplaceResult result = replacement.commit();
  EXPECT_EQ(result.reason, "No space left on device");
  EXPECT_EQ(readTextFile(path("out.txt")), "old");
}

TEST_F(FileReplaceTest, onlyAbsentOrRegularFilesAreReplaced) {
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  ASSERT_EQ(::symlink("pipe", path("to-pipe").c_str()), 0);
  ASSERT_EQ(::symlink("nothing", path("broken").c_str()), 0);
  ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
  struct Case {
    std::string name;
    std::string reason;
  };
  for (const Case& c :
       {Case{"pipe", "a pipe, not a regular file"}, Case{"to-pipe", "a pipe, not a regular file"},
        Case{"broken", "a broken link, not a regular file"}, Case{"folder", "Is a directory"},
        Case{"no/folder/file", "No such file or directory"}}) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(replaceProblem(path(c.name)).reason, c.reason);
    EXPECT_EQ(replaceFile(path(c.name), "x").reason, c.reason);
  }
  EXPECT_TRUE(S_ISFIFO(modeOf("pipe")));
  EXPECT_TRUE(S_ISLNK(modeOf("to-pipe")));
  EXPECT_TRUE(S_ISLNK(modeOf("broken")));
  EXPECT_TRUE(leftTemporaries(scratch.folder()).empty());
}

TEST_F(FileReplaceTest, aSignalMidWriteLeavesNoNewFileBehind) {
  writeTextFile(path("cal.bin"), "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // As a program ends on a signal: the handler removes what is unfinished, then it ends.
    struct sigaction action {};
    action.sa_handler = [](int) {
      removeUnfinishedReplacements();
      ::_exit(9);
    };
    ::sigaction(SIGTERM, &action, nullptr);
    FileReplacement replacement(path("cal.bin"));
    replacement.write(std::string(5000, 'h'));
    ::raise(SIGTERM);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 9);
  EXPECT_EQ(readTextFile(path("cal.bin")), "old");
  EXPECT_TRUE(leftTemporaries(scratch.folder()).empty());
}

TEST_F(FileReplaceTest, readersOpenOnlyRegularFilesAndNeverWait) {
  writeTextFile(path("log.dat"), "frames");
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);  // nobody writes it: a blocking open waits
  struct Case {
    std::string path;
    std::string problem;
  };
  for (const Case& c :
       {Case{path("pipe"), "cannot read " + path("pipe") + ": a pipe, not a regular file"},
        Case{"/dev/zero", "cannot read /dev/zero: a device, not a regular file"},
        Case{scratch.folder(), "cannot read " + scratch.folder() + ": Is a directory"},
        Case{path("none"), "cannot open " + path("none") + ": No such file or directory"}}) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(readProblem(c.path).value_or(""), c.problem);
    std::string reason;
    EXPECT_FALSE(fopenForReading(c.path, &reason));
    EXPECT_NE(c.problem.find(reason), std::string::npos);
  }
  const UniqueFile log = fopenForReading(path("log.dat"));
  ASSERT_TRUE(log);
  // Blocking again once known to be a regular file.
  EXPECT_EQ(::fcntl(::fileno(log.get()), F_GETFL) & O_NONBLOCK, 0);
  EXPECT_FALSE(fopenForAppending(path("pipe")));
  EXPECT_TRUE(S_ISFIFO(modeOf("pipe")));
}

TEST_F(FileReplaceTest, sameFileSeesThroughLinks) {
  writeTextFile(path("v.dat"), "log");
  ASSERT_EQ(::symlink("v.dat", path("l.svg").c_str()), 0);
  EXPECT_TRUE(sameFile(path("l.svg"), path("v.dat")));
  EXPECT_TRUE(sameFile(path("./v.dat"), path("v.dat")));
  EXPECT_FALSE(sameFile(path("v.dat"), path("other.dat")));
}

TEST_F(FileReplaceTest, anOwnedStreamTellsWhetherItsCloseWroteEverything) {
  UniqueFile full(test::fullDiskStream());
  ASSERT_TRUE(full);
  ASSERT_GT(std::fputs("buffered until the close", full.get()), 0);
  EXPECT_FALSE(full.close());
  EXPECT_FALSE(full);
  EXPECT_FALSE(full.close());  // nothing left open

  UniqueFile good(std::fopen(path("out.txt").c_str(), "wb"));
  ASSERT_TRUE(good);
  ASSERT_GT(std::fputs("whole", good.get()), 0);
  UniqueFile moved = std::move(good);
  EXPECT_FALSE(good);
  EXPECT_TRUE(moved.close());
  EXPECT_EQ(readTextFile(path("out.txt")), "whole");

  // Given up, the stream stays open for whoever took it.
  UniqueFile kept = fopenForReading(path("out.txt"));
  std::FILE* taken = kept.release();
  ASSERT_NE(taken, nullptr);
  EXPECT_EQ(std::fgetc(taken), 'w');
  EXPECT_EQ(std::fclose(taken), 0);
}

TEST_F(FileReplaceTest, aSmallFileIsReadWholeOrNotAtAll) {
  writeTextFile(path("four"), "1234");
  ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
  struct Case {
    std::string name;
    size_t maxBytes;
    std::optional<std::string> text;
  };
  for (const Case& c : {Case{"four", 4, "1234"}, Case{"four", 9, "1234"}, Case{"four", 3, {}},
                        Case{"none", 9, {}}, Case{"pipe", 9, {}}}) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.maxBytes));
    EXPECT_EQ(readSmallFile(path(c.name), c.maxBytes), c.text);
  }
}

}  // namespace
}  // namespace arv
