// Files are never destroyed: every command that writes a file refuses to write over what it
// reads (through links too), over a pipe, a device or a folder, and keeps the old file whole on
// a full disk; every command that reads a file refuses a pipe, an endless device, a folder or a
// missing file at once with the reason. Each run has a watchdog, so a command that blocks fails
// the test instead of hanging it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "support/arvtool_process.h"
#include "support/file_size_limit.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"
#include "support/ve_classic_image.h"
#include "support/wait_until.h"

namespace arv {
namespace {

using Args = std::vector<std::string>;
using test::leftTemporaries;
using test::readTextFile;

// Far longer than any of these runs takes; reached only when a command blocks.
constexpr int kWatchdogMs = 60000;

// One row of a refusal table: expectRefusals() runs args, wants exactly this exit status and looks
// for said anywhere in what the command wrote to its error output, so a row may give just the
// start of a longer message.
struct Refusal {
  Args args;
  int status;
  std::string said;  // a part of what it says, "@NAME" for a file of the scratch folder
};

// GoogleTest builds a new fixture for each test, so every test gets its own log, calibration,
// pipe, links and folder. The tests share the pattern of expectRefusals() followed by a look at
// what is left in the scratch folder.
class FileSafetyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // ASSERT rather than EXPECT: a fatal failure in SetUp keeps the test body from running on
    // files that were not made.
    ASSERT_EQ(run({"synth", "-o", path("v.dat"), "--seconds", "3"}), 0) << err;
    const std::vector<uint8_t> image = test::classicImage(7, false, test::risingVe);
    test::writeByteFile(path("cal.bin"), image);
    test::writeTextFile(path("notes.txt"), "my notes\n");
    // No process holds the other end, so an ordinary open of this pipe waits for a partner. That
    // is how a command that opens first and checks later comes to block until the watchdog ends
    // it.
    ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
    // The link's name shares nothing with v.dat, so comparing names cannot reveal that both are
    // one file; the link has to be followed.
    ASSERT_EQ(::symlink(path("v.dat").c_str(), path("l.svg").c_str()), 0);
    ASSERT_EQ(::symlink(path("pipe").c_str(), path("to-pipe").c_str()), 0);
    ASSERT_EQ(::mkdir(path("folder").c_str(), 0755), 0);
    // The contents are taken back from disk once the files are complete; expectInputsWhole()
    // compares against these two copies.
    log = readTextFile(path("v.dat"));
    calibration = readTextFile(path("cal.bin"));
  }
  std::string path(const std::string& name) const { return scratch.path(name); }

  // Runs arvtool with ARGS (each standing for itself, "@NAME" for a file of the scratch folder);
  // the exit status, or -1 when it had to be killed.
  int run(Args args) {
    // The list came by value, so the caller's table keeps its "@" names for the trace and for
    // expanded(). Only a leading "@" counts: "@v.dat" becomes a scratch path, "/dev/zero" and
    // "--seconds" pass unchanged.
    for (std::string& a : args) {
      if (a.rfind('@', 0) == 0) a = path(a.substr(1));
    }
    // The same two file names serve every run, and err is replaced each time, so a test must look
    // at err before it runs the next command.
    test::ArvtoolProcess tool(args, path("run.out"), path("run.err"));
    const int status = tool.wait(kWatchdogMs);
    err = tool.err();
    return status;
  }
  // "@NAME" in TEXT made the path of NAME in the scratch folder.
  std::string expanded(std::string text) const {
    // A name runs from its "@" to the next colon, space or end of text. In "cannot write @v.dat:
    // it is @v.dat, which" the first name ends at the colon, while the second keeps its comma as
    // part of what is handed to path().
    for (size_t at = text.find('@'); at != std::string::npos; at = text.find('@', at)) {
      // Without a terminator find_first_of gives npos, the largest size_t, and min turns that into
      // the end of the text.
      const size_t end = std::min(text.find_first_of(": ", at), text.size());
      const std::string full = path(text.substr(at + 1, end - at - 1));
      text.replace(at, end - at, full);
      // Goes on behind the inserted path, so an "@" inside the folder's own name is not expanded
      // again and the loop ends.
      at += full.size();
    }
    return text;
  }
  // Uses EXPECT throughout, so one wrong row does not hide the rows after it; the trace shows
  // which command line failed, still with its "@" names.
  void expectRefusals(const std::vector<Refusal>& refusals) {
    for (const Refusal& r : refusals) {
      std::string shown;
      for (const std::string& a : r.args) shown += a + " ";
      SCOPED_TRACE(shown);
      // A command that blocked comes back as -1, which equals none of the statuses in the tables,
      // so a hang shows up here as an ordinary mismatch.
      EXPECT_EQ(run(r.args), r.status);
      EXPECT_NE(err.find(expanded(r.said)), std::string::npos) << err;
    }
  }
  // Run after the refusals of a test: the inputs must have the same bytes, the pipe and the link
  // must still be what they were, and no temporary file may remain.
  void expectInputsWhole() const {
    EXPECT_EQ(readTextFile(path("v.dat")), log);
    EXPECT_EQ(readTextFile(path("cal.bin")), calibration);
    EXPECT_EQ(readTextFile(path("notes.txt")), "my notes\n");
    struct stat st {};
    // lstat looks at the name itself without opening it, so the pipe cannot block the test. For
    // the link it matters too: stat would follow l.svg to v.dat and miss that the link had been
    // replaced by a regular file.
    EXPECT_TRUE(::lstat(path("pipe").c_str(), &st) == 0 && S_ISFIFO(st.st_mode));
    EXPECT_TRUE(::lstat(path("l.svg").c_str(), &st) == 0 && S_ISLNK(st.st_mode));
    EXPECT_TRUE(leftTemporaries(scratch.folder()).empty());
  }

  test::ScratchFolder scratch;
  std::string err;
  std::string log;
  std::string calibration;
};

TEST_F(FileSafetyTest, anOutputThatIsAnInputIsRefusedAndTheInputKept) {
  // The refusal names the output as it was given and then the input it turned out to be. The rows
  // for l.svg show the difference: the name is the link, the file behind it is v.dat.
  const std::string isLog = "cannot write @v.dat: it is @v.dat, which is being read";
  const std::vector<Refusal> refusals = {
      {{"graph", "@v.dat", "-o", "@v.dat"}, 2, isLog},
      {{"graph", "@v.dat", "-o", "@l.svg"}, 2, "cannot write @l.svg: it is @v.dat"},
      {{"analyze", "@v.dat", "-o", "@v.dat"}, 2, isLog},
      {{"analyze", "@v.dat", "-o", "@l.svg"}, 2, "cannot write @l.svg: it is @v.dat"},
      {{"table", "@v.dat", "-o", "@l.svg"}, 2, "cannot write @l.svg: it is @v.dat"},
      {{"dump", "@v.dat", "-o", "@l.svg"}, 1, "The dump would be written over its own log"},
      {{"ve-learn", "--bin", "@cal.bin", "--log", "@v.dat", "-o", "@v.dat"}, 2, isLog},
      {{"ve-learn", "--bin", "@cal.bin", "--log", "@v.dat", "-o", "@cal.bin"},
       2,
       "cannot write @cal.bin: it is @cal.bin, which is being read"},
      {{"ve-smooth", "@cal.bin", "@cal.bin"}, 2, "cannot write @cal.bin: it is @cal.bin"},
      // A file that exists as the new image must itself be one.
      {{"ve-smooth", "@cal.bin", "@notes.txt"},
       2,
       "cannot write @notes.txt: it exists and is not a sound ARV Classic BIN (Not an ARV "
       "Classic BIN!)"},
      {{"ve-learn", "--bin", "@cal.bin", "--log", "@v.dat", "-o", "@notes.txt"},
       2,
       "cannot write @notes.txt: it exists and is not a sound ARV Classic BIN"},
  };
  expectRefusals(refusals);
  // Also covers notes.txt, which two rows name as the output: a file that is no image must survive
  // the refusal as well.
  expectInputsWhole();
}

// Crosses three outputs with nine commands, 27 runs. A new command that writes a file belongs in
// the inner table.
TEST_F(FileSafetyTest, anOutputThatIsAPipeALinkToOneOrAFolderIsRefusedWithoutWaiting) {
  const std::vector<std::pair<std::string, std::string>> outputs = {
      {"@pipe", "a pipe, not a regular file"},
      {"@to-pipe", "a pipe, not a regular file"},
      {"@folder", "Is a directory"}};
  for (const auto& [output, reason] : outputs) {
    const std::string said = "cannot write " + output + ": " + reason;
    // The flash row names a port that does not exist, yet the words wanted are about the output,
    // so a bad output has to be reported whatever the state of the port.
    const std::vector<Refusal> refusals = {
        {{"graph", "@v.dat", "-o", output}, 2, said},
        {{"analyze", "@v.dat", "-o", output}, 2, said},
        {{"table", "@v.dat", "-o", output}, 2, said},
        {{"dump", "@v.dat", "-o", output}, 2, said},
        {{"synth", "-o", output, "--seconds", "1"}, 2, said},
        {{"ve-learn", "--bin", "@cal.bin", "--log", "@v.dat", "-o", output}, 2, said},
        {{"ve-smooth", "@cal.bin", output}, 2, said},
        {{"flash", "read", "--port", "@none", "--bank", "0", output}, 2, said},
        {{"simulate", "--link", "@ecm", "--sent-log", output}, 2, said},
    };
    expectRefusals(refusals);
  }
  expectInputsWhole();
}

// A limit on file size stands in for the full disk: a write past it fails with EFBIG, whose text
// is the "File too large" looked for below.
TEST_F(FileSafetyTest, aFullDiskAtAnyPointKeepsTheOldOutputWhole) {
  struct Writer {
    Args args;
    int status;
  };
  const std::vector<Writer> writers = {
      {{"graph", "@v.dat", "-o", "@old"}, 2},         {{"analyze", "@v.dat", "-o", "@old"}, 1},
      {{"table", "@v.dat", "-o", "@old"}, 2},         {{"dump", "@v.dat", "-o", "@old"}, 1},
      {{"synth", "-o", "@old", "--seconds", "3"}, 1}, {{"ve-smooth", "@cal.bin", "@old"}, 1},
  };
  // Room for what arvtool says, and for some of each output.
  for (const rlim_t room : {rlim_t{600}, rlim_t{3000}}) {
    for (const Writer& w : writers) {
      SCOPED_TRACE(w.args[0] + " with room for " + std::to_string(room));
      // ve-smooth accepts an existing output only if it is a sound image, so plain filler would be
      // refused before a byte was written and the full disk never reached.
      const std::vector<uint8_t> old = w.args[0] == "ve-smooth"
                                           ? test::classicImage(3, false, test::risingVe)
                                           : std::vector<uint8_t>(100, 'o');
      test::writeByteFile(path("old"), old);
      int status = 0;
      {
        // The inner block keeps the limit to this one run; the test's own writing of the old file
        // in the next round must not fall under it.
        const test::FileSizeLimit full(room);
        status = run(w.args);
      }
      EXPECT_EQ(status, w.status) << err;
      EXPECT_NE(err.find("File too large"), std::string::npos) << err;
      EXPECT_EQ(test::readByteFile(path("old")), old);
    }
  }
  expectInputsWhole();
}

TEST_F(FileSafetyTest, aSignalMidWriteLeavesTheOldOutputAndNoNewFile) {
  // Twenty minutes of log make the analysis long enough for the signal to arrive while it is still
  // writing.
  ASSERT_EQ(run({"synth", "-o", "@long.dat", "--seconds", "1200"}), 0) << err;
  test::writeTextFile(path("old.txt"), "the old analysis");
  // Started directly and not through run(), which returns only after the command has ended; hence
  // the full paths in place of "@" names.
  test::ArvtoolProcess tool({"analyze", path("long.dat"), "-o", path("old.txt")}, path("a.out"),
                            path("a.err"));
  // The new file is there from the start of the build to its rename.
  ASSERT_TRUE(
      test::waitUntil([&] { return !leftTemporaries(scratch.folder()).empty(); }, kWatchdogMs));
  tool.signal(SIGTERM);
  const int status = tool.wait(kWatchdogMs);
  // The build may still win the race between the wait above and the signal. Its output has then
  // rightly replaced the old file, so the test is skipped, not failed.
  if (status == 0) GTEST_SKIP() << "the build ended before the signal came";
  // The shell's convention for death by signal: with SIGTERM as 15 this is 143.
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_EQ(readTextFile(path("old.txt")), "the old analysis");
  EXPECT_TRUE(leftTemporaries(scratch.folder()).empty());
}

TEST_F(FileSafetyTest, everyReaderRefusesAPipeADeviceAFolderOrAMissingFileAtOnce) {
  // The device never reaches an end of file, so a reader that simply read on would run until the
  // watchdog. Only the missing file is reported as "cannot open"; the other three are "cannot
  // read".
  const std::vector<std::pair<std::string, std::string>> inputs = {
      {"@pipe", "cannot read @pipe: a pipe, not a regular file"},
      {"/dev/zero", "cannot read /dev/zero: a device, not a regular file"},
      {"@folder", "cannot read @folder: Is a directory"},
      {"@none", "cannot open @none: No such file or directory"}};
  for (const auto& [input, said] : inputs) {
    // Where a command takes a second input file, that one is sound, so the refusal can come only
    // from the input under test.
    const std::vector<Refusal> refusals = {
        {{"analyze", input}, 2, said},
        {{"dump", input, "-o", "@out"}, 2, said},
        {{"graph", input, "-o", "@out.svg"}, 2, said},
        {{"table", input}, 2, said},
        {{"quarter", input, "--start", "0"}, 2, said},
        {{"knock", input}, 2, said},
        {{"trip", input}, 2, said},
        {{"decode", input}, 2, said},
        {{"config", input}, 2, said},
        {{"analyze", "@v.dat", "--config", input}, 2, said},
        {{"record", "--port", "@ecm", "--config", input, "-o", "@out.dat"}, 2, said},
        {{"ve-learn", "--bin", input, "--log", "@v.dat", "-o", "@out.bin"}, 2, said},
        {{"ve-learn", "--bin", "@cal.bin", "--log", input, "-o", "@out.bin"}, 2, said},
        {{"ve-smooth", input, "@out.bin"}, 2, said},
        {{"flash", "program", "--port", "@none", "--bank", "0", input}, 2, said},
        {{"simulate", "--link", "@ecm", "--log", input}, 2, said},
        {{"simulate", "--link", "@ecm", "--flash-edition", "--banks", input}, 2, said},
    };
    expectRefusals(refusals);
  }
  // These are all the names the rows gave as outputs or links; a refused command must not have
  // created one of them.
  for (const char* name : {"out", "out.svg", "out.dat", "out.bin", "ecm"}) {
    EXPECT_FALSE(std::filesystem::exists(path(name))) << name;
  }
  expectInputsWhole();
}

TEST_F(FileSafetyTest, aClassicImageTooShortOrWithABadChecksumIsRefusedAsASource) {
  std::vector<uint8_t> bad = test::classicImage(7, false, test::risingVe);
  // Flips one bit and keeps the length, so the checksum is the only thing that can give the image
  // away.
  bad[100] ^= 1;
  test::writeByteFile(path("bad.bin"), bad);
  std::vector<uint8_t> shortImage = test::classicImage(7, false, test::risingVe);
  shortImage.resize(6);
  test::writeByteFile(path("short.bin"), shortImage);
  // These files can be read but their content is rejected, and the status is 1, where a pipe or a
  // missing file gave 2.
  const std::vector<Refusal> refusals = {
      {{"ve-smooth", "@bad.bin", "@out.bin"}, 1, "BIN File checksum is wrong"},
      {{"ve-smooth", "@short.bin", "@out.bin"}, 1, "BIN File is too short to hold its VE tables"},
      {{"ve-learn", "--bin", "@bad.bin", "--log", "@v.dat", "-o", "@out.bin"},
       1,
       "BIN File checksum is wrong"},
  };
  expectRefusals(refusals);
  EXPECT_FALSE(std::filesystem::exists(path("out.bin")));
}

}  // namespace
}  // namespace arv
