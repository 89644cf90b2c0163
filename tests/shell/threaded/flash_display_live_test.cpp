// The flash display against a Flash-edition ECM simulator on a pseudo-terminal: a bank
// programmed from a BIN image with verify and read back into a new image, the message list as
// the run goes (on its worker thread, the window taking no input meanwhile), each loader fault
// ending the run with its failure lines, and the program closed in the middle of a run leaving
// the port usable.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QTest>

#include "flash/flash_image.h"
#include "live_rig.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::LiveRig;
using test::pumpFor;
using test::pumpUntil;
using Bytes = std::vector<uint8_t>;
using Lines = std::vector<std::string>;

Bytes flashImage(uint8_t seed) {
  Bytes image(kFlashImageSize, 0xFF);
  for (size_t i = 0; i < kCalibrationAreaSize; ++i) image[i] = static_cast<uint8_t>(i * seed + 5);
  std::copy(kFlashSignature.begin(), kFlashSignature.end(), image.begin() + 2);
  return image;
}

std::string trimmed(std::string text) {
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

class FlashDisplayLive : public ::testing::Test {
 protected:
  // The idle engine's frames hold no "S" followed by a reply letter, so a streaming ECM cannot
  // be mistaken for an answering loader.
  void start(const std::vector<std::string>& loaderOptions = {}) {
    ASSERT_NO_FATAL_FAILURE(startLink(loaderOptions));
    ASSERT_NO_FATAL_FAILURE(openFlashDisplay());
  }
  void startLink(const std::vector<std::string>& loaderOptions = {}) {
    std::vector<std::string> options = {"--flash-edition", "--scenario", "idle"};
    options.insert(options.end(), loaderOptions.begin(), loaderOptions.end());
    rig_ = std::make_unique<LiveRig>(options, "", true);
    ASSERT_TRUE(rig_->startAndOpen()) << rig_->linkReport();
    // The start command the link sends as it opens must be out of the one outgoing slot before
    // the first flash step hands over its own packet: frames have come once it was written.
    ASSERT_TRUE(pumpUntil([&] { return rig_->program().comm.bytesReceived() > 600; }, 30000));
    test::writeByteFile(rig_->path("image.bin"), flashImage(11));
  }
  void openFlashDisplay() {
    ASSERT_FALSE(rig_->grey(id::kFlash));
    rig_->window().menu().action(id::kFlash)->trigger();
    ASSERT_EQ(rig_->program().state.displayMode.load(), DisplayMode::Flash);
  }
  QAbstractButton* control(const QString& text) {
    for (QAbstractButton* b : rig_->surface().findChildren<QAbstractButton*>()) {
      if (!b->isHidden() && b->text() == text) return b;
    }
    return nullptr;
  }
  void click(const QString& text) {
    QAbstractButton* b = control(text);
    ASSERT_NE(b, nullptr) << text.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  Lines shownLines() {
    Lines out;
    for (const MessageList::Line& line : rig_->program().flashMessages.lines()) {
      out.push_back(trimmed(line.text));
    }
    return out;
  }
  std::vector<Rgb> shownColours() {
    std::vector<Rgb> out;
    for (const MessageList::Line& line : rig_->program().flashMessages.lines()) {
      out.push_back(line.colour);
    }
    return out;
  }
  bool running() { return rig_->program().flashView->running(); }
  // "Apply", then the run to its end.
  // Generous: under ThreadSanitizer on a loaded machine a verified programming run takes tens
  // of seconds.
  void applyAndWait(int timeoutMs = 60000) {
    click("Apply");
    ASSERT_TRUE(pumpUntil([&] { return !running(); }, timeoutMs)) << rig_->simulatorOutput();
    pumpFor(50);  // the end of the run is handed back to the window
  }
  void chooseProgramBin(int bank) {
    click(QString::number(bank));
    rig_->dialogs.fileAnswers.push_back(rig_->path("image.bin"));
    click("Select BIN");
    ASSERT_EQ(rig_->program().settings.flshBin, rig_->path("image.bin"));
  }

  std::unique_ptr<LiveRig> rig_;
};

TEST_F(FlashDisplayLive, aBankProgrammedWithVerifyReadsBackIntoANewImage) {
  ASSERT_NO_FATAL_FAILURE(start());
  Program& p = rig_->program();
  EXPECT_EQ(p.source.mode(), SourceMode::Flash);
  EXPECT_TRUE(rig_->grey(id::kMalfCodes));
  EXPECT_TRUE(rig_->grey(id::kBankSelect));
  EXPECT_TRUE(rig_->grey(id::kFlash));
  ASSERT_NO_FATAL_FAILURE(chooseProgramBin(3));
  EXPECT_TRUE(control("Program Bank")->isChecked());
  EXPECT_TRUE(control("Verify")->isChecked());

  click("Apply");
  // The window takes no input while the run goes on, and the list fills meanwhile.
  ASSERT_TRUE(running());
  click("Close");
  rig_->window().menu().action(id::kVantix)->trigger();
  EXPECT_TRUE(pumpUntil([&] { return !shownLines().empty() && running(); }, 5000));
  ASSERT_TRUE(pumpUntil([&] { return !running(); }, 60000)) << rig_->simulatorOutput();
  pumpFor(50);
  EXPECT_EQ(p.state.displayMode.load(), DisplayMode::Flash);

  Lines lines = shownLines();
  ASSERT_EQ(lines.size(), 8u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 7),
            (Lines{"Bank Flash Program Starting", "Flash Bank Set", "Bank Verify Starting",
                   "Bank Programmed Successfully", "", "    -Flashing Successful-", ""}));
  EXPECT_NE(lines[7].find(" Second(s)"), std::string::npos) << lines[7];
  EXPECT_EQ(shownColours()[5], kMessageFinalSuccess);
  EXPECT_EQ(shownColours()[0], kMessageNormal);
  // The window shows the list as it stands.
  const QImage image = rig_->image();
  EXPECT_TRUE(test::showsText(image, 334, 321, "Bank Flash Program Starting" + std::string(21, ' '),
                              FontId::Fixed, HorizontalAlign::Left));
  EXPECT_EQ(test::pixelAt(image, 334 + 8 * 40, 321 + 17 * 5 + 8), kMessageFinalSuccess);
  ASSERT_TRUE(rig_->printed("loader done", 5000));

  click("Read Bank");
  EXPECT_FALSE(control("Verify")->isEnabled());
  rig_->dialogs.fileAnswers.push_back(rig_->path("read.bin"));
  click("Select BIN");
  ASSERT_EQ(p.settings.readBin, rig_->path("read.bin"));
  ASSERT_NO_FATAL_FAILURE(applyAndWait());
  lines = shownLines();
  ASSERT_EQ(lines.size(), 7u);
  EXPECT_EQ(Lines(lines.begin(), lines.begin() + 6),
            (Lines{"Bank Read Starting", "Flash Bank Set", "Bank Read Successful", "",
                   "    -Read Successful-", ""}));
  EXPECT_NE(lines[6].find(" Second(s)"), std::string::npos) << lines[6];

  const Bytes image1 = test::readByteFile(rig_->path("image.bin"));
  const Bytes read = test::readByteFile(rig_->path("read.bin"));
  ASSERT_EQ(read.size(), kFlashImageSize);
  EXPECT_TRUE(std::equal(image1.begin(), image1.begin() + kCalibrationAreaSize, read.begin()));
  const auto trailer = flashTrailerBlock();
  EXPECT_TRUE(std::equal(trailer.begin(), trailer.end(), read.begin() + kFlashTrailerOffset));

  // "Close" brings the main display back, with the live stream.
  click("Close");
  pumpFor(20);
  EXPECT_EQ(p.state.displayMode.load(), DisplayMode::Main);
  EXPECT_EQ(p.source.mode(), SourceMode::Live);
}

struct LoaderFault {
  const char* option;
  Lines failureLines;  // from the first failure line on, before the empty and the final line
};

// One program and simulator per fault, so that the cases run side by side.
class FlashDisplayFault : public FlashDisplayLive,
                          public ::testing::WithParamInterface<LoaderFault> {};

TEST_P(FlashDisplayFault, endsTheRunWithItsFailureLinesAndNoSuccess) {
  const LoaderFault& f = GetParam();
  ASSERT_NO_FATAL_FAILURE(start({f.option}));
  ASSERT_NO_FATAL_FAILURE(chooseProgramBin(2));
  ASSERT_NO_FATAL_FAILURE(applyAndWait());
  const Lines lines = shownLines();
  const std::vector<Rgb> colours = shownColours();
  Lines expected = f.failureLines;
  expected.insert(expected.end(), {"", "     -Flashing Failed-"});
  ASSERT_GE(lines.size(), expected.size());
  EXPECT_EQ(Lines(lines.end() - static_cast<long>(expected.size()), lines.end()), expected);
  EXPECT_EQ(colours.back(), kMessageFinalFailure);
  EXPECT_EQ(colours[lines.size() - expected.size()], kMessageFailure);
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("Success"), std::string::npos) << line;
    EXPECT_EQ(line.find("Second(s)"), std::string::npos) << line;
  }
}

INSTANTIATE_TEST_SUITE_P(
    LoaderFaults, FlashDisplayFault,
    ::testing::Values(LoaderFault{"--loader-nak", {"TxSlInfo Failed"}},
                      LoaderFault{"--loader-silent", {"RX Timeout 1", "TxSlInfo Failed"}},
                      LoaderFault{"--loader-bad-checksum", {"RX Cksum Failure", "TxSlInfo Failed"}},
                      LoaderFault{"--stream-in-loader",
                                  {"RX Streaming Data Failure", "TxSlInfo Failed"}},
                      LoaderFault{"--loader-corrupt-readback", {"Verify Failed"}}),
    [](const ::testing::TestParamInfo<LoaderFault>& info) {
      std::string name;
      for (const char* c = info.param.option + 2; *c != '\0'; ++c) {
        if (*c != '-') name += *c;
      }
      return name;
    });

// Every run stops the stream; the frames (and a running log) come back after it, in the flash
// display and after leaving it.
TEST_F(FlashDisplayLive, theStreamAndARunningLogGoOnAfterEachFlashAction) {
  ASSERT_NO_FATAL_FAILURE(startLink());
  Program& p = rig_->program();
  const std::string log = rig_->path("drive.dat");
  ASSERT_EQ(p.recorder.open(log, p.settings).status, LogStatus::Done);
  ASSERT_NO_FATAL_FAILURE(openFlashDisplay());
  const auto grows = [&](const std::function<uint64_t()>& size) {
    const uint64_t before = size();
    return pumpUntil([&] { return size() > before + 2000; }, 20000);
  };
  const auto received = [&] { return p.comm.bytesReceived(); };
  const auto logged = [&] { return static_cast<uint64_t>(test::readByteFile(log).size()); };

  click("Read Bank");
  rig_->dialogs.fileAnswers.push_back(rig_->path("read.bin"));
  click("Select BIN");
  ASSERT_NO_FATAL_FAILURE(applyAndWait());
  ASSERT_EQ(shownLines().at(4), "    -Read Successful-");
  EXPECT_TRUE(grows(received)) << rig_->simulatorOutput();

  // A failed run (no file to program) stops nothing, and the stream still flows after it.
  click("Program Bank");
  p.settings.flshBin = rig_->path("missing.bin");
  ASSERT_NO_FATAL_FAILURE(applyAndWait());
  EXPECT_TRUE(grows(received));

  click("Close");
  pumpFor(20);
  ASSERT_EQ(p.state.displayMode.load(), DisplayMode::Main);
  EXPECT_TRUE(grows(received)) << rig_->simulatorOutput();
  EXPECT_TRUE(p.recorder.logging());
  EXPECT_TRUE(grows(logged)) << rig_->simulatorOutput();
}

// What Apply programs is checked as it is read: a file replaced after it was chosen, or a
// [FLSHBIN] kept from an earlier run, is refused before the ECM leaves its running software.
TEST_F(FlashDisplayLive, aBinThatIsNoLongerAWholeFlashImageAtApplyIsNotProgrammed) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(chooseProgramBin(2));
  Bytes classic = flashImage(11);
  classic[5] = '+';
  test::writeByteFile(rig_->path("image.bin"), classic);
  ASSERT_NO_FATAL_FAILURE(applyAndWait());
  EXPECT_EQ(shownLines(), (Lines{"Not an ARV Flash BIN!", "", "     -Flashing Failed-"}));

  Bytes shortImage = flashImage(11);
  shortImage.resize(100);
  test::writeByteFile(rig_->path("short.bin"), shortImage);
  rig_->program().settings.flshBin = rig_->path("short.bin");
  ASSERT_NO_FATAL_FAILURE(applyAndWait());
  EXPECT_EQ(shownLines(), (Lines{"BIN File Too Short", "", "     -Flashing Failed-"}));
  EXPECT_FALSE(rig_->printed("flash mode", 200)) << rig_->simulatorOutput();
}

TEST_F(FlashDisplayLive, closingDuringARunStopsItAndLeavesThePortUsable) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(chooseProgramBin(4));
  click("Apply");
  ASSERT_TRUE(pumpUntil([&] { return shownLines().size() >= 2; }, 60000));
  ASSERT_TRUE(running());
  // Asked first: No keeps the window and the run, Yes stops it.
  rig_->dialogs.messageAnswers = {MessageResult::No, MessageResult::Yes};
  rig_->window().close();
  ASSERT_EQ(rig_->dialogs.messages.size(), 1u);
  EXPECT_EQ(rig_->dialogs.messages[0].buttons, MessageButtons::YesNo);
  EXPECT_TRUE(rig_->window().isVisible());
  EXPECT_TRUE(running());
  rig_->window().close();
  EXPECT_EQ(rig_->dialogs.messages.size(), 2u);
  EXPECT_FALSE(running());
  EXPECT_TRUE(test::hasLine(rig_->configText(), "[FLSHBANK] 4"));
  const std::string link = rig_->link();
  rig_->desktop.reset();

  // Another program reaches the ECM's loader over the same port.
  test::ArvtoolProcess tool(
      {"flash", "read", "--port", link, "--bank", "1", "--no-set-active", rig_->path("after.bin")},
      rig_->path("tool.out"), rig_->path("tool.err"));
  EXPECT_EQ(tool.wait(20000), 0) << tool.out() << tool.err();
  EXPECT_EQ(test::readByteFile(rig_->path("after.bin")).size(), kFlashImageSize);
}

// A stop signal asks nothing: the run ends at its next step and, with no window left to show the
// list, stderr says where it stopped and what that left of the bank.
TEST_F(FlashDisplayLive, aStopSignalDuringARunEndsItAndSaysTheBanksState) {
  ASSERT_NO_FATAL_FAILURE(start());
  ASSERT_NO_FATAL_FAILURE(chooseProgramBin(5));
  click("Apply");
  ASSERT_TRUE(pumpUntil([&] { return shownLines().size() >= 2; }, 60000));
  ASSERT_TRUE(running());
  rig_->shell().stopBySignal();
  testing::internal::CaptureStderr();
  rig_->window().close();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(rig_->dialogs.messages.empty());
  EXPECT_FALSE(running());
  EXPECT_NE(said.find("vantix: programming bank 5 was stopped part way: the bank may be "
                      "incomplete, and the ECM stays in its loader"),
            std::string::npos)
      << said;
  const size_t stateLine = said.find("vantix: programming bank 5");
  const size_t stepLine = said.find("vantix: ");
  EXPECT_LT(stepLine, stateLine) << said;  // the failing step comes first
}

}  // namespace
}  // namespace arv
