// Programming, verifying and reading a bank against an in-memory loader: the packets on the
// wire, the message lines, the image written, and where each failure stops the run.
#include "flash/bank_sequences.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "flash/flash_steps.h"
#include "support/failing_writer.h"
#include "support/flash_loader_line.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace arv {
namespace {

using test::ackReply;
using test::Bytes;
using Lines = std::vector<std::string>;

// A Flash-edition image of 16384 bytes whose calibration area differs from every loader bank.
Bytes flashImage() {
  // The filler past the calibration area is 0xEE, unlike the 0xFF fill a read writes, so the two
  // can't be confused. The calibration bytes run 3, 10, 17 and so on and wrap at 256 (i = 37 gives
  // 262, stored as 6).
  Bytes image(kFlashImageSize, 0xEE);
  for (size_t i = 0; i < kCalibrationAreaSize; ++i) image[i] = static_cast<uint8_t>(i * 7 + 3);
  // Copied after the pattern, which would otherwise overwrite it. It starts at offset 2, inside
  // the calibration area, so it travels to the loader and comes back with a read.
  std::copy(kFlashSignature.begin(), kFlashSignature.end(), image.begin() + 2);
  return image;
}

// One name for each page message. The names carry only the message type, so a test that cares
// about page order has to look at the message bytes as well.
Lines pagesNames() {
  Lines out;
  for (int i = 0; i < kFlashPageCount; ++i) out.push_back("S 7");
  return out;
}

// Joins the lists in order, so an expected packet sequence can be written as opening, pages and
// ending.
Lines concat(std::initializer_list<Lines> parts) {
  Lines out;
  for (const Lines& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Each test gets a fresh loader, link and folder. The link, the line and the recorded messages
// come from LoaderLink; the line hands each packet to the loader, whose reply the code under test
// then receives. A test injects a fault through loader.fault and leaves the line as it is.
class BankSequences : public ::testing::Test, protected test::LoaderLink {
 protected:
  BankSequences() {
    test::writeByteFile(binPath, flashImage());
    line.answer = [this](const Bytes& packet) { return loader(packet); };
    // The tests that look at loader.banks[3] or expect "R B 3" depend on this number.
    job.bank = 3;
  }

  test::ScratchFolder scratch;
  // Both paths are built from scratch, so scratch must stay declared before them.
  const std::string binPath = scratch.path("image.bin");
  const std::string readPath = scratch.path("read.bin");
  test::BankLoader loader;
  FlashJob job;
};

TEST_F(BankSequences, programmingWithVerifyWritesEveryPageAndReportsEachStep) {
  ASSERT_EQ(programBank(link, job, binPath), 0);
  // Six opening packets, 32 pages, the verify and the stop make 40 packets. The packet counts in
  // the fault table further down follow from this order.
  EXPECT_EQ(
      line.packetNames(),
      concat({{"R X 0", "R B 3", "R B 3", "R F 0", "S 0", "S 0"}, pagesNames(), {"S 1", "S 4"}}));
  Bytes image = flashImage();
  // Only the calibration area reaches the bank; the rest of the 16384-byte image is not sent.
  EXPECT_EQ(loader.banks[3], Bytes(image.begin(), image.begin() + kCalibrationAreaSize));
  auto messagesSent = line.loaderMessages();
  for (int page = 0; page < kFlashPageCount; ++page) {
    // loaderMessages lists just the "S" packets, so the two "S 0" messages take indexes 0 and 1,
    // page 0 is at 2 and page 31 at 33. That puts the verify at 34.
    EXPECT_EQ(messagesSent[static_cast<size_t>(2 + page)].second[0], page);
  }
  EXPECT_EQ(messagesSent[34].second[0], 3);  // the verify asks for the bank it programmed
  EXPECT_EQ(messages.lines, (std::vector<test::RecordedMessages::Line>{
                                {"normal", "Bank Flash Program Starting"},
                                {"normal", "Flash Bank Set"},
                                {"normal", "Bank Verify Starting"},
                                {"normal", "Bank Programmed Successfully"},
                                {"normal", ""},
                                {"final-success", "    -Flashing Successful-"},
                            }));
}

TEST_F(BankSequences, theOpeningKeepsItsPauses) {
  ASSERT_EQ(programBank(link, job, binPath), 0);
  // X 0, 60 ms and a ring reset; B, 60 ms, B; 60 ms after "Flash Bank Set"; F, 130 ms.
  ASSERT_GE(line.sent.size(), 5u);
  EXPECT_EQ(line.sent[1].atMs - line.sent[0].atMs, 60);
  EXPECT_EQ(line.sent[2].atMs - line.sent[1].atMs, 60);
  EXPECT_EQ(line.sent[3].atMs - line.sent[2].atMs, 60);
  EXPECT_EQ(line.sent[4].atMs - line.sent[3].atMs, 130);
  EXPECT_EQ(line.ringResets, 3);
}

TEST_F(BankSequences, optionsOffLeaveOutTheBankCommandAndTheVerifyPass) {
  job.setActive = false;
  job.verify = false;
  ASSERT_EQ(programBank(link, job, binPath), 0);
  // Without setActive both "R B 3" packets go, and the "Flash Bank Set" line with them; without
  // verify "S 1" and its starting line go. The success lines stay the same.
  EXPECT_EQ(line.packetNames(), concat({{"R X 0", "R F 0", "S 0", "S 0"}, pagesNames(), {"S 4"}}));
  EXPECT_EQ(messages.texts(), (Lines{"Bank Flash Program Starting", "Bank Programmed Successfully",
                                     "", "    -Flashing Successful-"}));
}

TEST_F(BankSequences, readingWritesTheCalibrationAreaFillAndTrailer) {
  ASSERT_EQ(readBank(link, job, readPath), 0);
  // A read sends a single "S 0" where programming sends two, then fetches the whole area with one
  // "S 1".
  EXPECT_EQ(line.packetNames(), (Lines{"R X 0", "R B 3", "R B 3", "R F 0", "S 0", "S 1", "S 4"}));
  Bytes file = test::readByteFile(readPath);
  ASSERT_EQ(file.size(), kFlashImageSize);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + kCalibrationAreaSize), loader.banks[3]);
  // Comparing whole vectors checks the length too: the fill must cover exactly the gap between the
  // calibration area and the trailer.
  EXPECT_EQ(Bytes(file.begin() + kCalibrationAreaSize, file.begin() + kFlashTrailerOffset),
            Bytes(kFlashFillSize, 0xFF));
  auto trailer = flashTrailerBlock();
  EXPECT_EQ(Bytes(file.begin() + kFlashTrailerOffset, file.end()),
            Bytes(trailer.begin(), trailer.end()));
  EXPECT_EQ(messages.texts(), (Lines{"Bank Read Starting", "Flash Bank Set", "Bank Read Successful",
                                     "", "    -Read Successful-"}));
  EXPECT_EQ(messages.lines.back().colour, "final-success");
}

TEST_F(BankSequences, programmedThenReadBackGivesTheImagesCalibrationArea) {
  ASSERT_EQ(programBank(link, job, binPath), 0);
  ASSERT_EQ(readBank(link, job, readPath), 0);
  Bytes image = flashImage(), file = test::readByteFile(readPath);
  // This form of std::equal takes no end for the second range, so the size has to be known before
  // the comparison.
  ASSERT_EQ(file.size(), kFlashImageSize);
  EXPECT_TRUE(std::equal(image.begin(), image.begin() + kCalibrationAreaSize, file.begin()));
  EXPECT_TRUE(isFlashEditionImage(file));
}

// A loader fault at one message type: what the run says and where it stops.
struct ProgramFault {
  const char* name;
  // Together with occurrence this picks one message: type 7 with occurrence 10 is the tenth page
  // message, which carries page 9.
  int type;        // the message type answered wrongly
  int occurrence;  // which of its messages (1 = the first)
  int kind;        // 0 silent, 1 refusal "N", 2 bad sum, 3 the wrong page number
  // A silent loader or a bad sum adds a receive line ahead of the step's own line; a refusal or a
  // wrong page number gives the step's line alone.
  Lines failureLines;
  size_t packetsSent;  // the failing message is the last one
};

TEST_F(BankSequences, aFailingLoaderStepEndsTheProgrammingRightThere) {
  const std::string rx1(kRxTimeout1), cks(kRxCksumFailure);
  // The counts follow the 40-packet run: page 9 is the tenth page after six opening packets, so
  // 16; the verify is 39 and the stop 40. A retry or a stop sent after the failure would raise
  // them.
  const ProgramFault faults[] = {
      {"first info silent", 0, 1, 0, {rx1, "TxSlInfo Failed"}, 5},
      {"second info refused", 0, 2, 1, {"TxSlInfo Failed"}, 6},
      {"page 0 with a bad sum", 7, 1, 2, {cks, "TxSlPgmPage Failed"}, 7},
      {"page 9 acknowledged as another", 7, 10, 3, {"TxSlPgmPage Failed"}, 16},
      {"verify silent", 1, 1, 0, {rx1, "TxSlRequestCal Failed"}, 39},
      {"stop refused", 4, 1, 1, {"TxSlStop Failed"}, 40},
  };
  for (const ProgramFault& f : faults) {
    SCOPED_TRACE(f.name);
    messages.lines.clear();
    line.sent.clear();
    int seen = 0;
    loader.fault = [&f, &seen](int type, const Bytes&, const Bytes& normal) -> Bytes {
      // The order of the two tests matters: seen goes up only for messages of the wanted type, so
      // other types don't shift the count.
      if (type != f.type || ++seen != f.occurrence) return normal;
      Bytes wrong = normal;
      switch (f.kind) {
        case 0:
          return {};
        case 1:
          // Drops the two leading and two trailing bytes of the good reply and frames the rest
          // again as a refusal, so that the refusal itself is what fails.
          return test::framedReply('N', Bytes(normal.begin() + 2, normal.end() - 2));
        case 2:
          wrong.back() ^= 0x40;
          return wrong;
        default:
          // A well-formed acknowledgement that names page 31 while page 9 was sent; only a
          // comparison of page numbers can reject it.
          return ackReply(7, 3, 31, 0);
      }
    };
    EXPECT_EQ(programBank(link, job, binPath), -1);
    Lines expected = {"Bank Flash Program Starting", "Flash Bank Set"};
    // The verify line appears once all pages are written, and the success line once the verify has
    // passed, so a refused stop still follows "Bank Programmed Successfully".
    if (f.type == 1 || f.type == 4) expected.push_back("Bank Verify Starting");
    if (f.type == 4) expected.push_back("Bank Programmed Successfully");
    expected.insert(expected.end(), f.failureLines.begin(), f.failureLines.end());
    expected.push_back("");
    expected.push_back("     -Flashing Failed-");
    EXPECT_EQ(messages.texts(), expected);
    EXPECT_EQ(line.sent.size(), f.packetsSent);
    size_t failures = 0;
    // Adds one for each line coloured "failure". The closing line has its own colour,
    // "final-failure", and is not counted.
    for (const auto& l : messages.lines) failures += l.colour == "failure";
    EXPECT_EQ(failures, f.failureLines.size());
    EXPECT_EQ(messages.lines.back().colour, "final-failure");
  }
}

TEST_F(BankSequences, aVerifyMismatchEndsWithoutStoppingTheLoader) {
  loader.fault = [](int type, const Bytes&, const Bytes& normal) {
    if (type != 1) return normal;
    Bytes payload(normal.begin() + 2, normal.end() - 2);
    // One byte precedes the 4096 data bytes, so the last of them is at index 4096. The reply is
    // framed anew afterwards, so the run fails on the comparison and not on the sum.
    payload[1 + 4095] ^= 0x01;  // only the very last byte differs
    return test::framedReply('C', payload);
  };
  EXPECT_EQ(programBank(link, job, binPath), -1);
  // No "S 4" follows: a mismatch ends the run with the verify as its last packet.
  EXPECT_EQ(line.packetNames().back(), "S 1");
  Lines texts = messages.texts();
  ASSERT_GE(texts.size(), 4u);
  EXPECT_EQ(Lines(texts.end() - 4, texts.end()),
            (Lines{"Bank Verify Starting", "Verify Failed", "", "     -Flashing Failed-"}));
  EXPECT_EQ(messages.lines[messages.lines.size() - 3].colour, "failure");
}

TEST_F(BankSequences, theRunningSoftwareStepsReportTheirOwnFailures) {
  line.refuse = true;
  EXPECT_EQ(programBank(link, job, binPath), -1);
  EXPECT_EQ(messages.texts(), (Lines{"Bank Flash Program Starting", "TxMsXmit Failed", "",
                                     "     -Flashing Failed-"}));
  EXPECT_TRUE(line.sent.empty());
}

// The image is checked as it is read for programming: it may have changed since it was chosen.
TEST_F(BankSequences, aMissingShortOrClassicImageIsNotProgrammed) {
  Bytes shortImage = flashImage();
  // One byte short of the calibration area, with the signature left whole, so the length alone
  // decides.
  shortImage.resize(kCalibrationAreaSize - 1);
  Bytes classicImage = flashImage();
  // Byte 5 lies within the signature, which starts at offset 2; the length stays right.
  classicImage[5] = '+';
  test::writeByteFile(scratch.path("short.bin"), shortImage);
  test::writeByteFile(scratch.path("classic.bin"), classicImage);
  const std::pair<std::string, std::string> cases[] = {
      {"missing.bin", "Failed opening BIN File"},
      {"short.bin", "BIN File Too Short"},
      {"classic.bin", "Not an ARV Flash BIN!"},
  };
  for (const auto& [name, failure] : cases) {
    SCOPED_TRACE(name);
    messages.lines.clear();
    EXPECT_EQ(programBank(link, job, scratch.path(name)), -1);
    // The starting line is missing because the image is checked before the run announces itself or
    // sends a packet.
    EXPECT_EQ(messages.texts(), (Lines{failure, "", "     -Flashing Failed-"}));
    EXPECT_EQ(messages.lines[0].colour, "failure");
    EXPECT_TRUE(line.sent.empty());
  }
}

TEST_F(BankSequences, aReadIntoAnUncreatableFileOrAPipeSendsNothing) {
  const std::string pipe = scratch.path("pipe.bin");
  // Opening a pipe for writing normally blocks until a reader comes, so the read has to recognise
  // one, even behind a link, instead of waiting on it.
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string linked = scratch.path("linked.bin");
  ASSERT_EQ(::symlink(pipe.c_str(), linked.c_str()), 0);
  struct Case {
    std::string path;
    std::string reason;
  };
  for (const Case& c :
       {Case{scratch.path("no/such/folder.bin"), "No such file or directory"},
        Case{pipe, "a pipe, not a regular file"}, Case{linked, "a pipe, not a regular file"},
        Case{scratch.folder(), "Is a directory"}}) {
    SCOPED_TRACE(c.path);
    messages.lines.clear();
    EXPECT_EQ(readBank(link, job, c.path), -1);
    EXPECT_EQ(messages.texts(),
              (Lines{"Failed opening BIN File", c.reason, "", "     -Read Failed-"}));
    EXPECT_TRUE(line.sent.empty());
  }
  struct stat st {};
  // lstat does not follow links, so this shows that the link itself is still there and was not
  // replaced by a file.
  ASSERT_EQ(::lstat(linked.c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::lstat(pipe.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST_F(BankSequences, aReadWhoseStopFailsLeavesTheOldFile) {
  loader.fault = [](int type, const Bytes&, const Bytes& normal) {
    // An empty reply is silence: all data has arrived by then, and only the stop goes unanswered.
    // The old file must survive even so, which means it may be replaced only after the stop
    // succeeds.
    return type == 4 ? Bytes{} : normal;
  };
  test::writeTextFile(readPath, "the old image");
  EXPECT_EQ(readBank(link, job, readPath), -1);
  Lines texts = messages.texts();
  // The stop's failure text ends in two spaces here, unlike the one in programming.
  EXPECT_EQ(Lines(texts.end() - 5, texts.end()),
            (Lines{"Bank Read Successful", std::string(kRxTimeout1), "TxSlStop Failed  ", "",
                   "     -Read Failed-"}));
  EXPECT_EQ(test::readTextFile(readPath), "the old image");
}

TEST_F(BankSequences, aReadThatCannotWriteStillStopsTheLoaderAndKeepsTheOldFile) {
  // No room at all, room for just the calibration area, and one byte less than the 16384-byte
  // image, so the write fails at its start, partway and at its very end.
  for (const size_t room : {size_t{0}, size_t{4096}, size_t{16383}}) {
    SCOPED_TRACE(room);
    test::writeTextFile(readPath, "the old image");
    messages.lines.clear();
    line.sent.clear();
    {
      // Lives only for the read; its block closes before the checks and before the next round
      // writes the old file again.
      const test::FailingWriter full(room);
      EXPECT_EQ(readBank(link, job, readPath), -1);
    }
    EXPECT_EQ(line.packetNames().back(), "S 4");
    Lines texts = messages.texts();
    EXPECT_EQ(Lines(texts.end() - 4, texts.end()),
              (Lines{"File Write Failed", "No space left on device", "", "     -Read Failed-"}));
    EXPECT_EQ(test::readTextFile(readPath), "the old image");
    EXPECT_TRUE(test::leftTemporaries(scratch.folder()).empty());
  }
}

TEST_F(BankSequences, anApplyRunClearsTheListAndEndsWithTheElapsedTime) {
  messages.addMessage(kMessageNormal, "from the run before");
  // Were the time counted from before the run, the last line would show over 12 seconds instead of
  // 0.3.
  line.sleepMs(12345);  // the timer ran before this run
  ASSERT_EQ(runFlashAction(link, job, FlashAction::Read, readPath), 0);
  EXPECT_EQ(messages.clears, 1);
  Lines texts = messages.texts();
  EXPECT_EQ(texts.front(), "Bank Read Starting");
  // X 0 60 ms, B 60 ms B, 60 ms, F 130 ms: 0.3 s of pauses, the replies came at once.
  EXPECT_EQ(Lines(texts.end() - 2, texts.end()), (Lines{"", "0.3 Second(s)"}));

  messages.lines.clear();
  EXPECT_EQ(runFlashAction(link, job, FlashAction::Program, scratch.path("missing.bin")), -1);
  // A failed run ends with its failure line and gives no elapsed time.
  EXPECT_EQ(messages.texts().back(), "     -Flashing Failed-");
  EXPECT_EQ(runFlashAction(link, job, FlashAction::None, binPath), -1);
  // With no action chosen the run still clears the list, removing the failure lines of the run
  // before, and adds none of its own.
  EXPECT_TRUE(messages.texts().empty());
}

}  // namespace
}  // namespace arv
