// arvtool flash read against the simulator's loader: a read that fails leaves an existing file
// as it was, a read that succeeds replaces it whole and keeps its permissions.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "flash/flash_image.h"
#include "support/arvtool_process.h"
#include "support/test_files.h"

namespace arv {
namespace {

using test::ArvtoolProcess;
using Lines = std::vector<std::string>;

// A test creates "out" itself, then calls startSimulator and then readBank; TearDown stops the
// simulator. The folder is declared before sim so that it is destroyed after it, while the process
// object may still need its files.
class FlashReadFile : public ::testing::Test {
 protected:
  // A failed ASSERT returns only from this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE
  // to end the test too.
  void startSimulator(const Lines& options) {
    Lines args{"simulate", "--link", folder.path("ecm"), "--flash-edition", "--scenario", "idle"};
    args.insert(args.end(), options.begin(), options.end());
    sim = std::make_unique<ArvtoolProcess>(args, folder.path("sim.out"), folder.path("sim.err"));
    ASSERT_TRUE(sim->started());
    // Waits for the line that starts with the terminal's path before a tool is run against the
    // link.
    ASSERT_EQ(sim->firstLine(10000).rfind("/dev/pts/", 0), 0u) << sim->err();
  }
  int readBank(const std::string& into) {
    ArvtoolProcess tool({"flash", "read", "--bank", "2", "--port", folder.path("ecm"), into},
                        folder.path("flash.out"), folder.path("flash.err"));
    const int status = tool.wait(20000);
    err = tool.err();
    return status;
  }
  // sim is null when a test ended before starting the simulator. Otherwise SIGTERM must lead to an
  // exit with status 0.
  void TearDown() override {
    if (!sim) return;
    sim->signal(SIGTERM);
    EXPECT_EQ(sim->wait(5000), 0) << sim->err();
  }
  // Counts only "out", because the link and the process outputs lie beside it. The iterator throws
  // if the folder doesn't exist.
  size_t filesInFolder() const {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folder.path("out"))) {
      ++n;
    }
    return n;
  }

  test::ScratchFolder folder;
  std::unique_ptr<ArvtoolProcess> sim;
  std::string err;
};

TEST_F(FlashReadFile, aFailedReadLeavesTheExistingFileAsItWas) {
  std::filesystem::create_directory(folder.path("out"));
  const std::string target = folder.path("out/cal.bin");
  test::writeTextFile(target, "my only copy of this calibration");
  ASSERT_NO_FATAL_FAILURE(startSimulator({"--loader-nak"}));
  EXPECT_EQ(readBank(target), 1) << err;
  EXPECT_EQ(test::readTextFile(target), "my only copy of this calibration");
  EXPECT_EQ(filesInFolder(), 1u);  // the unfinished read is gone
}

TEST_F(FlashReadFile, aSuccessfulReadReplacesTheFileWholeWithItsPermissions) {
  std::filesystem::create_directory(folder.path("out"));
  const std::string target = folder.path("out/cal.bin");
  test::writeTextFile(target, "older");
  // Set explicitly to a mode that a newly created file wouldn't get under the common umask 022,
  // which gives 0644. Permissions lost in the replacement would therefore show.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
  ASSERT_NO_FATAL_FAILURE(startSimulator({}));
  ASSERT_EQ(readBank(target), 0) << err;
  const std::vector<uint8_t> read = test::readByteFile(target);
  EXPECT_EQ(read.size(), kFlashImageSize);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask drops the file type bits that st_mode also carries.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(filesInFolder(), 1u);
}

}  // namespace
}  // namespace arv
