// The temporary analysis file: its name, exclusive owner-only creation, and that it never stays
// behind on disk.
#include "analysis/analysis_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "analysis/analysis_line.h"
#include "support/analysis_log_fixture.h"

namespace arv {
namespace {

using test::readTextFile;
using test::ScratchFolder;

// A default-constructed directory_iterator is the end iterator, so the two compare equal only when
// the folder has no entry at all.
bool folderIsEmpty(const std::string& path) {
  return std::filesystem::directory_iterator(path) == std::filesystem::directory_iterator();
}

// Only the low 16 bits go into the name: 0x12345 is 74565, and 74565 - 65536 = 9029, padded to
// five digits. The largest possible value, 65535, still fits those five.
TEST(AnalysisFile, nameCarriesTheLow16BitsOfTheTime) {
  EXPECT_EQ(analysisTempFileName(0x12345), "$$_arv$$_09029.tmp");
  EXPECT_EQ(analysisTempFileName(7), "$$_arv$$_00007.tmp");
  EXPECT_EQ(analysisTempFileName(0x1FFFF), "$$_arv$$_65535.tmp");
}

TEST(AnalysisFile, isOwnerOnlyAndLeavesNoNameBehind) {
  ScratchFolder folder;
  auto file = AnalysisFile::create(folder.folder(), 1234);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(file->createdPath(), folder.path("$$_arv$$_01234.tmp"));
  // Unlinked at once: nothing to find while it is open, nothing to clean up if the program dies.
  EXPECT_TRUE(folderIsEmpty(folder.folder()));
  struct stat st {};
  // The name is already gone, so the mode and link count have to be read through the open stream's
  // descriptor.
  ASSERT_EQ(::fstat(::fileno(file->restart()), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_nlink, 0u);
  file.reset();
  EXPECT_TRUE(folderIsEmpty(folder.folder()));
}

TEST(AnalysisFile, refusesAnExistingNameAndNeverFollowsALink) {
  ScratchFolder folder;
  const std::string name = folder.path(analysisTempFileName(42));
  const std::string target = folder.path("victim");
  {
    std::FILE* f = std::fopen(target.c_str(), "wb");
    std::fputs("keep", f);
    std::fclose(f);
  }
  ASSERT_EQ(::symlink(target.c_str(), name.c_str()), 0);
  EXPECT_EQ(AnalysisFile::create(folder.folder(), 42), nullptr);
  EXPECT_EQ(readTextFile(target), "keep");
  // This removes the link itself and not its target, which frees the name for the second case: an
  // ordinary file that must be refused with its content kept.
  std::filesystem::remove(name);
  std::filesystem::copy_file(target, name);
  EXPECT_EQ(AnalysisFile::create(folder.folder(), 42), nullptr);
  EXPECT_EQ(readTextFile(name), "keep");
}

TEST(AnalysisFile, aFolderThatDoesNotExistGivesNoFile) {
  ScratchFolder folder;
  EXPECT_EQ(AnalysisFile::create(folder.path("missing/"), 1), nullptr);
}

TEST(AnalysisFile, restartEmptiesItAndBytesCanBeReadAndOverwritten) {
  ScratchFolder folder;
  auto file = AnalysisFile::create(folder.folder(), 5);
  ASSERT_NE(file, nullptr);
  std::fputs("0123456789", file->restart());
  EXPECT_EQ(file->size(), 10);
  ASSERT_TRUE(file->write(3, "x", 1));
  char back[16] = {};
  // The file ends at byte 10, so reading from offset 2 gives 8 bytes although 16 are asked for.
  // The zeroed buffer supplies the terminator that the string comparison needs.
  EXPECT_EQ(file->read(2, back, sizeof back), 8u);
  EXPECT_STREQ(back, "2x456789");
  std::fputs("ab", file->restart());
  EXPECT_EQ(file->size(), 2);
}

// The build's stream holds a large buffer: a read sees what was written but not yet flushed,
// and leaves the stream where it was for the lines that follow.
TEST(AnalysisFile, readsSeeUnflushedLinesAndLeaveTheStreamInPlace) {
  ScratchFolder folder;
  auto file = AnalysisFile::create(folder.folder(), 6);
  ASSERT_NE(file, nullptr);
  std::FILE* out = file->restart();
  const std::string line(kAnalysisLineSize, 'a');
  for (int i = 0; i < 3; ++i) std::fputs(line.c_str(), out);
  std::string back(2 * kAnalysisLineSize, ' ');
  EXPECT_EQ(file->read(0, back.data(), back.size()), back.size());
  EXPECT_EQ(back, line + line);
  std::fputs("tail", out);
  EXPECT_EQ(file->read(3 * kAnalysisLineSize, back.data(), back.size()), 4u);  // the end
  EXPECT_EQ(back.substr(0, 4), "tail");
  EXPECT_EQ(file->size(), 3 * kAnalysisLineSize + 4);
  EXPECT_EQ(file->read(-1, back.data(), 1), 0u);
}

}  // namespace
}  // namespace arv
