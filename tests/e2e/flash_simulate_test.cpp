// arvtool flash against arvtool simulate --flash-edition over a real pseudo-terminal: a bank is
// programmed, verified and read back, and each loader fault ends the run at its step.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "flash/flash_image.h"
#include "support/arvtool_process.h"
#include "support/test_files.h"

namespace arv {
namespace {

using test::ArvtoolProcess;
using test::linesOf;
using test::ScratchFolder;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

// Counts the lines that begin with the prefix. Searching backwards from position 0 can match at
// the very start alone, and the comparison adds 1 or 0. A prefix also takes in longer numbers:
// "loader page 3" would count page 3 and pages 30 and 31.
int countStarting(const Lines& lines, const std::string& prefix) {
  int n = 0;
  for (const std::string& l : lines) n += l.rfind(prefix, 0) == 0;
  return n;
}

// The simulator's loader lines ("loader info ...", "loader page ...", ...), in order.
Lines loaderEvents(const std::string& simOut) {
  // Order is kept, so the tests can read the front of the list as the first exchange and its back
  // as the last thing the loader saw.
  Lines out;
  for (const std::string& l : linesOf(simOut)) {
    if (l.rfind("loader ", 0) == 0) out.push_back(l);
  }
  return out;
}

// Builds a programmable image: 0xFF throughout, then a pattern over the calibration area, then the
// signature from byte 2. The signature must be copied last, or the pattern would overwrite it. The
// pattern wraps at 256; with seed 11 the first two bytes are 5 and 16. An odd seed runs through
// 256 different values before it repeats, so shifted or swapped data shows up in a comparison.
Bytes flashImage(uint8_t seed) {
  Bytes image(kFlashImageSize, 0xFF);
  for (size_t i = 0; i < kCalibrationAreaSize; ++i) image[i] = static_cast<uint8_t>(i * seed + 5);
  std::copy(kFlashSignature.begin(), kFlashSignature.end(), image.begin() + 2);
  return image;
}

// Holds one simulator and the latest tool run, joined by the path "ecm" in the scratch folder: the
// simulator links its pseudo-terminal there and flash() passes it as the port. The folder is
// declared first, so it is destroyed after the processes whose output files lie in it.
class FlashSimulate : public ::testing::Test {
 protected:
  void SetUp() override { test::writeByteFile(folder.path("image.bin"), flashImage(11)); }

  // The idle engine's frames hold no "S" followed by a reply letter, so a streaming ECM cannot
  // be mistaken for an answering loader.
  void startSimulator(const Lines& options) {
    Lines args{"simulate", "--link", folder.path("ecm"), "--flash-edition", "--scenario", "idle"};
    args.insert(args.end(), options.begin(), options.end());
    sim = std::make_unique<ArvtoolProcess>(args, folder.path("sim.out"), folder.path("sim.err"));
    ASSERT_TRUE(sim->started());
    // The first output line names the pseudo-terminal, so waiting for it keeps the tool from
    // opening the port too early. A failed ASSERT leaves this helper but not the test, which is
    // why callers wrap it in ASSERT_NO_FATAL_FAILURE.
    ASSERT_EQ(sim->firstLine(10000).rfind("/dev/pts/", 0), 0u) << sim->err();
  }
  // Runs the tool to its end and returns its exit status unchecked, as some tests expect a
  // failure. Each call replaces `tool`, so its output must be examined before the next run.
  int flash(const Lines& options) {
    Lines args{"flash"};
    args.insert(args.end(), options.begin(), options.end());
    args.insert(args.end(), {"--port", folder.path("ecm")});
    tool =
        std::make_unique<ArvtoolProcess>(args, folder.path("flash.out"), folder.path("flash.err"));
    return tool->wait(20000);
  }
  void TearDown() override {
    // Tests without a simulator end here, as do those that have called TearDown() themselves and
    // then reset `sim`.
    if (!sim) return;
    sim->signal(SIGTERM);
    EXPECT_EQ(sim->wait(5000), 0) << sim->err();
  }

  ScratchFolder folder;
  std::unique_ptr<ArvtoolProcess> sim;
  std::unique_ptr<ArvtoolProcess> tool;
};

TEST_F(FlashSimulate, bank3ProgrammedWithVerifyReadsBackAsAFullImage) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({}));
  ASSERT_EQ(flash({"program", "--bank", "3", folder.path("image.bin")}), 0) << tool->err();
  // The display's lines are progress: on standard error, one line each, nothing on the output.
  EXPECT_EQ(tool->out(), "");
  Lines out = linesOf(tool->err());
  ASSERT_EQ(out.size(), 6u) << tool->err();
  EXPECT_EQ(Lines(out.begin(), out.begin() + 5),
            (Lines{"arvtool: Bank Flash Program Starting", "arvtool: Flash Bank Set",
                   "arvtool: Bank Verify Starting", "arvtool: Bank Programmed Successfully",
                   "arvtool: -Flashing Successful-"}));
  // The sixth line carries the elapsed time, which varies from run to run, so just its unit is
  // checked.
  EXPECT_TRUE(out[5].find(" Second(s)") != std::string::npos) << out[5];
  ASSERT_TRUE(sim->waitForOutput("loader done", 5000)) << sim->out();

  ASSERT_EQ(flash({"read", "--bank", "3", folder.path("read.bin")}), 0) << tool->err();
  out = linesOf(tool->err());
  ASSERT_GE(out.size(), 4u) << tool->err();
  EXPECT_EQ(Lines(out.begin(), out.begin() + 4),
            (Lines{"arvtool: Bank Read Starting", "arvtool: Flash Bank Set",
                   "arvtool: Bank Read Successful", "arvtool: -Read Successful-"}));

  // The bank read back has three regions, checked in turn: the calibration area as in the file,
  // the fill still 0xFF, and the trailer block in place of the 0xFF bytes the image has there.
  Bytes image = test::readByteFile(folder.path("image.bin")),
        read = test::readByteFile(folder.path("read.bin"));
  ASSERT_EQ(read.size(), kFlashImageSize);
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + kCalibrationAreaSize, read.begin()));
  EXPECT_EQ(Bytes(read.begin() + kCalibrationAreaSize, read.begin() + kFlashTrailerOffset),
            Bytes(kFlashFillSize, 0xFF));
  auto trailer = flashTrailerBlock();
  EXPECT_EQ(Bytes(read.begin() + kFlashTrailerOffset, read.end()),
            Bytes(trailer.begin(), trailer.end()));

  ASSERT_TRUE(sim->waitForOutput("loader done", 5000));
  Lines events = loaderEvents(sim->out());
  // The simulator's bank lines do not begin with "loader ", so they are missing from `events` and
  // have to be counted in the whole output.
  Lines simLines = linesOf(sim->out());
  // Programming: info twice, 32 pages, the verify read, stop; reading: info once, read, stop.
  EXPECT_EQ(countStarting(events, "loader info bank 3 parameters 1 1 1 25"), 3);
  EXPECT_EQ(countStarting(events, "loader page "), 32);
  // Pages are numbered from 0, so 31 is the last of the 32.
  EXPECT_EQ(countStarting(events, "loader page 31 bank 3"), 1);
  EXPECT_EQ(countStarting(events, "loader read bank 3"), 2);
  EXPECT_EQ(countStarting(events, "loader stop"), 2);
  EXPECT_EQ(countStarting(simLines, "bank 3"), 4);  // "B" twice in each run
  EXPECT_EQ(Lines(events.begin(), events.begin() + 2),
            (Lines(2, "loader info bank 3 parameters 1 1 1 25")));
}

TEST_F(FlashSimulate, withSetActiveAndVerifyOffNoBankCommandOrReadIsSent) {
  ASSERT_NO_FATAL_FAILURE(startSimulator({}));
  ASSERT_EQ(
      flash({"program", "--bank", "5", "--no-set-active", "--no-verify", folder.path("image.bin")}),
      0)
      << tool->err();
  EXPECT_NE(tool->err().find("Bank Flash Program Starting"), std::string::npos) << tool->err();
  EXPECT_EQ(tool->err().find("Flash Bank Set"), std::string::npos);
  EXPECT_EQ(tool->err().find("Bank Verify Starting"), std::string::npos);
  ASSERT_TRUE(sim->waitForOutput("loader done", 5000));
  Lines simLines = linesOf(sim->out());
  EXPECT_EQ(countStarting(simLines, "bank "), 0);
  EXPECT_EQ(countStarting(simLines, "loader read"), 0);
  EXPECT_EQ(countStarting(simLines, "loader page "), 32);
  // Without "B" the pages went to the bank named in TxSlInfo.
  EXPECT_EQ(countStarting(simLines, "loader page 0 bank 5"), 1);
}

// One loader fault and the trace it must leave on both sides: the tool's closing lines and the
// simulator's last loader message.
struct Fault {
  const char* option;
  // Without the final "-Flashing Failed-", which the test appends for each case.
  Lines failureLines;  // what the tool prints from the first failure line on
  // Compared as a prefix, so the parameters after it are free.
  std::string lastLoaderEvent;
};

TEST_F(FlashSimulate, eachLoaderFaultEndsTheRunAtItsStep) {
  // The first four faults spoil the answer to the first request, so the run gets no further than
  // "loader info". The last one damages just the data read back: programming goes through and the
  // verify read is the final event.
  const Fault faults[] = {
      {"--loader-nak", {"arvtool: TxSlInfo Failed"}, "loader info"},
      {"--loader-silent", {"arvtool: RX Timeout 1", "arvtool: TxSlInfo Failed"}, "loader info"},
      {"--loader-bad-checksum",
       {"arvtool: RX Cksum Failure", "arvtool: TxSlInfo Failed"},
       "loader info"},
      {"--stream-in-loader",
       {"arvtool: RX Streaming Data Failure", "arvtool: TxSlInfo Failed"},
       "loader info"},
      {"--loader-corrupt-readback", {"arvtool: Verify Failed"}, "loader read bank 2"},
  };
  for (const Fault& f : faults) {
    SCOPED_TRACE(f.option);
    ASSERT_NO_FATAL_FAILURE(startSimulator({f.option}));
    EXPECT_EQ(flash({"program", "--bank", "2", folder.path("image.bin")}), 1) << tool->err();
    Lines out = linesOf(tool->err());
    Lines expected = f.failureLines;
    expected.emplace_back("arvtool: -Flashing Failed-");
    // Guards the iterator arithmetic below, which would step before the beginning if the tool
    // printed too little. For the bad checksum, two failure lines and the closing one make three,
    // compared with the last three printed.
    ASSERT_GE(out.size(), expected.size()) << tool->err();
    EXPECT_EQ(Lines(out.end() - static_cast<long>(expected.size()), out.end()), expected);
    // No failure before the step's own.
    for (auto l = out.begin(); l != out.end() - static_cast<long>(expected.size()); ++l) {
      // "Fail" matches both "Failed" and "Failure", the two spellings in the tool's messages.
      EXPECT_EQ(l->find("Fail"), std::string::npos) << *l;
    }

    // The link's closing stop command comes last; every loader message is in by then.
    ASSERT_TRUE(sim->waitForOutput("ignored R X in loader mode", 5000)) << sim->out();
    Lines events = loaderEvents(sim->out());
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().rfind(f.lastLoaderEvent, 0), 0u) << events.back();
    EXPECT_EQ(countStarting(events, "loader stop"), 0);
    // The fault is fixed when the simulator starts, so each case needs a new one on the same link
    // path. The old one must end first, and the reset keeps the fixture's own TearDown() from
    // signalling it again.
    TearDown();
    sim.reset();
  }
}

TEST_F(FlashSimulate, anImageThatIsNotFlashEditionIsRefusedBeforeTheLinkOpens) {
  Bytes classic = flashImage(3);
  // Byte 5 lies in the signature, which starts at byte 2; this one change makes the image
  // unacceptable.
  classic[5] = '+';
  test::writeByteFile(folder.path("classic.bin"), classic);
  // No simulator runs here, so the port path does not exist. A message about the image instead of
  // the port shows which is checked first. The status is 2, against 1 for a run that fails at the
  // loader.
  EXPECT_EQ(flash({"program", "--bank", "1", folder.path("classic.bin")}), 2);
  EXPECT_EQ(tool->err(),
            "arvtool: cannot program " + folder.path("classic.bin") + ": Not an ARV Flash BIN!\n");
  EXPECT_EQ(tool->out(), "");
}

TEST_F(FlashSimulate, aFileGivenAsThePortIsNeitherFlashedNorWrittenTo) {
  const Bytes victim(3000, 0x5A);
  // An ordinary file takes the place of the simulator's link. Comparing its whole content
  // afterwards shows that no command bytes reached it.
  test::writeByteFile(folder.path("ecm"), victim);
  EXPECT_NE(flash({"program", "--bank", "1", folder.path("image.bin")}), 0);
  EXPECT_NE(tool->err().find(folder.path("ecm")), std::string::npos) << tool->err();
  EXPECT_EQ(test::readByteFile(folder.path("ecm")), victim);
}

// A read that fails leaves the file it was to replace as it was; one that succeeds replaces it
// whole, keeping its permissions, and leaves nothing else beside it.
TEST_F(FlashSimulate, aReadReplacesAnExistingFileOnlyWhenItSucceeds) {
  const std::string folderOut = folder.path("out");
  std::filesystem::create_directory(folderOut);
  const std::string target = folderOut + "/cal.bin";
  const auto filesInFolder = [&folderOut] {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(folderOut)) ++n;
    return n;
  };
  test::writeTextFile(target, "my only copy of this calibration");
  // Set explicitly so that the umask has no say in it. A file newly created under the common umask
  // 022 would get 0644, so finding 0640 after the read means the mode was carried over.
  ASSERT_EQ(::chmod(target.c_str(), 0640), 0);

  ASSERT_NO_FATAL_FAILURE(startSimulator({"--loader-nak"}));
  EXPECT_EQ(flash({"read", "--bank", "2", target}), 1) << tool->err();
  EXPECT_EQ(test::readTextFile(target), "my only copy of this calibration");
  EXPECT_EQ(filesInFolder(), 1u);
  TearDown();
  sim.reset();

  ASSERT_NO_FATAL_FAILURE(startSimulator({}));
  ASSERT_EQ(flash({"read", "--bank", "2", target}), 0) << tool->err();
  EXPECT_EQ(test::readByteFile(target).size(), kFlashImageSize);
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  // Still one entry: the new file took the old one's name and no temporary file remains.
  EXPECT_EQ(filesInFolder(), 1u);
}

// A read ended by a signal while it waits for the loader leaves the old file and nothing beside
// it; a read through a link replaces the file the link names and keeps the link.
TEST_F(FlashSimulate, aSignalMidReadKeepsTheOldFileAndALinkStaysALink) {
  const std::string folderOut = folder.path("out");
  std::filesystem::create_directory(folderOut);
  const std::string target = folderOut + "/cal.bin";
  const std::string link = folderOut + "/current.bin";
  test::writeTextFile(target, "my only copy of this calibration");
  ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);

  ASSERT_NO_FATAL_FAILURE(startSimulator({"--loader-silent"}));
  // Started directly because flash() would wait for the end, and the signal has to be sent while
  // the tool runs.
  tool = std::make_unique<ArvtoolProcess>(
      Lines{"flash", "read", "--bank", "2", link, "--port", folder.path("ecm")},
      folder.path("flash.out"), folder.path("flash.err"));
  // Once this line is out the read is under way, and the silent loader keeps it waiting. A signal
  // sent earlier could hit the tool during start-up and prove nothing about the file.
  ASSERT_TRUE(tool->waitForError("Bank Read Starting", 10000)) << tool->err();
  tool->signal(SIGTERM);
  // SIGTERM is 15, so the expected status is 143.
  EXPECT_EQ(tool->wait(20000), 128 + SIGTERM);
  EXPECT_EQ(test::readTextFile(target), "my only copy of this calibration");
  EXPECT_TRUE(test::leftTemporaries(folderOut).empty());
  TearDown();
  sim.reset();

  ASSERT_NO_FATAL_FAILURE(startSimulator({}));
  ASSERT_EQ(flash({"read", "--bank", "2", link}), 0) << tool->err();
  EXPECT_EQ(test::readByteFile(target).size(), kFlashImageSize);
  struct stat st {};
  // lstat() describes the link itself; stat() would follow it and report a regular file even where
  // the link was intact.
  ASSERT_EQ(::lstat(link.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  EXPECT_TRUE(test::leftTemporaries(folderOut).empty());
}

}  // namespace
}  // namespace arv
