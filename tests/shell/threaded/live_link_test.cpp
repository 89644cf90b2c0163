// The started program against the ECM simulator: live start-up, a data log recorded from the
// menu with marks, the write-error message on a full device, the port state following the link
// as it goes and comes back, the end of the log on closing (also by a signal with a failing
// save), and playback driving the gauges with the port released and restored.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <numbers>

#include "displays/log_playthrough.h"
#include "live_rig.h"
#include "support/dispatch_payloads.h"
#include "support/file_size_limit.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::LiveRig;
using test::pumpFor;
using test::pumpUntil;

// These shades are compared with painted pixels for equality, so changing one in the drawing code
// fails the playback test.
constexpr Rgb kNeedleInk{210, 63, 10};
constexpr Rgb kGaugePanel{235, 235, 235};
constexpr Rgb kOrangeBar{255, 153, 0};

bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(LiveStartUp, firstStartWithoutConfigurationShowsTheMainDisplayOnCom2) {
  test::DesktopRig rig;
  ASSERT_EQ(rig.desktop->start(), 0);
  const QRect desktop = QGuiApplication::primaryScreen()->geometry();
  // The expected corner puts the point 400 right and 300 down in the window at the middle of the
  // screen: a 1920 by 1080 desktop gives (560, 240).
  EXPECT_EQ(rig.window().pos(), QPoint(desktop.width() / 2 - 400, desktop.height() / 2 - 300));
  EXPECT_EQ(rig.program().state.displayMode.load(), DisplayMode::Main);
  EXPECT_TRUE(rig.grey(id::kVantix));
  EXPECT_TRUE(rig.grey(id::kBankSelect));
  EXPECT_TRUE(rig.grey(id::kFlash));
  EXPECT_TRUE(rig.grey(id::kCloseDataLog));
  EXPECT_TRUE(rig.grey(id::kStopPlayback));
  EXPECT_FALSE(rig.grey(id::kDiagnostic));
  EXPECT_FALSE(rig.grey(id::kDataLog));
  EXPECT_FALSE(rig.grey(id::kPlayback));
  EXPECT_TRUE(contains(rig.configText(), "[PORT] COM2\r\n"));
  EXPECT_TRUE(rig.program().displayThread.running());
  // Whether a COM2 can be opened depends on the machine, so this rejects just one combination: the
  // panel showing an open port while the link is not running.
  EXPECT_TRUE(rig.program().comm.running() || !rig.program().statusPanel->portOpen());
}

TEST(LiveLink, liveFramesReachTheMainDisplayAndThePanelShowsThePortOpen) {
  LiveRig rig;
  ASSERT_TRUE(rig.startAndOpen()) << rig.linkReport();
  EXPECT_TRUE(rig.showsPortState("Open"));
  EXPECT_TRUE(pumpUntil([&] { return rig.program().state.engineSpeed.load() > 0; }));
  EXPECT_TRUE(test::showsText(rig.image(), 224, 6, "Arvane Vantix Display", FontId::Title,
                              HorizontalAlign::Left));
}

TEST(LiveLink, aLogRecordedFromTheMenuHoldsTheHeadTheStreamAndTheMarks) {
  LiveRig rig;
  ASSERT_TRUE(rig.startAndOpen()) << rig.linkReport();
  ASSERT_TRUE(pumpUntil([&] { return rig.program().comm.bytesReceived() > 1000; }));
  rig.dialogs.fileAnswers = {rig.path("live.dat")};
  rig.shell().dispatchMenuCommand(id::kDataLog);
  ASSERT_TRUE(rig.program().recorder.logging());
  // Waits on what reached the file, not on time, so a loaded machine only makes it slower.
  const auto logText = [&] { return test::readTextFile(rig.path("live.dat")); };
  const auto streamBytes = [&] {
    const std::string log = logText();
    const size_t sync = log.find("\x55\xAA");
    return sync == std::string::npos ? size_t{0} : log.size() - sync;
  };
  ASSERT_TRUE(pumpUntil([&] { return streamBytes() > 277 * 18; }, 30000));
  rig.window().activateWindow();
  for (const char* mark : {"MARK000TIME: ", "MARK001TIME: ", "MARK002TIME: "}) {
    QTest::keyClick(&rig.surface(), Qt::Key_Tab);
    // One record request at a time.
    ASSERT_TRUE(pumpUntil([&] { return contains(logText(), mark); }, 30000)) << mark;
  }
  const size_t marked = streamBytes();
  ASSERT_TRUE(pumpUntil([&] { return streamBytes() > marked + 277 * 18; }, 30000));
  rig.shell().dispatchMenuCommand(id::kCloseDataLog);
  ASSERT_FALSE(rig.program().recorder.logging());

  const std::string log = test::readTextFile(rig.path("live.dat"));
  EXPECT_EQ(log.rfind("TIME: ", 0), 0u);
  const size_t portLine = log.find("[PORT] " + rig.link() + "\r\n");
  const size_t firstSync = log.find("\x55\xAA");
  ASSERT_NE(portLine, std::string::npos);
  ASSERT_NE(firstSync, std::string::npos);
  EXPECT_LT(portLine, firstSync);
  size_t at = firstSync;
  for (const char* mark : {"MARK000TIME: ", "MARK001TIME: ", "MARK002TIME: "}) {
    const size_t found = log.find(mark, at);
    ASSERT_NE(found, std::string::npos) << mark;
    at = found;
  }
  EXPECT_FALSE(contains(log, "MARK003"));
  LogPlaythrough playthrough(rig.program().settings, DisplayMode::Main);
  EXPECT_GE(playthrough.play(rig.path("live.dat")), 17 * 2);  // about two seconds of frames
}

TEST(LiveLink, aFullDeviceShowsTheWriteErrorOnceAndClosesTheLog) {
  LiveRig rig;
  ASSERT_TRUE(rig.startAndOpen()) << rig.linkReport();
  rig.dialogs.fileAnswers = {rig.path("full.dat")};
  {
    // Room for the configuration saved as the log opens, and for the log's head.
    const test::FileSizeLimit full(16384);
    rig.shell().dispatchMenuCommand(id::kDataLog);
    // The stream fills the room left at its own rate, about 4.7 kB a second, and the writer
    // meets the limit only with its next batch: seconds, more under a sanitizer.
    ASSERT_TRUE(pumpUntil([&] { return !rig.program().recorder.logging(); }, 30000));
    pumpFor(300);
  }
  ASSERT_EQ(rig.dialogs.messages.size(), 1u);
  EXPECT_EQ(rig.dialogs.messages[0].text, "Error Writing to File\nDisk Full?");
  EXPECT_EQ(rig.dialogs.messages[0].caption, "File Write Error");
  EXPECT_EQ(rig.dialogs.messages[0].icon, MessageIcon::Information);
  EXPECT_FALSE(rig.grey(id::kDataLog));
  EXPECT_TRUE(rig.grey(id::kCloseDataLog));
  // The link went on.
  const uint64_t before = rig.program().comm.bytesReceived();
  EXPECT_TRUE(pumpUntil([&] { return rig.program().comm.bytesReceived() > before + 600; }));
}

TEST(LiveLink, thePortLineFollowsTheLinkAsItGoesAndComesBack) {
  // Down for three seconds: the state is polled, and a loaded machine can hold the user-interface
  // thread for longer than a one-second outage.
  LiveRig rig({"--hangup-after", "2", "--down", "3"});
  ASSERT_TRUE(rig.startAndOpen()) << rig.linkReport();
  EXPECT_TRUE(rig.showsPortState("Open"));
  ASSERT_TRUE(rig.portClosedWithin(8000));
  EXPECT_TRUE(rig.showsPortState("Closed"));
  ASSERT_TRUE(rig.portOpenWithin(15000));
  EXPECT_TRUE(rig.showsPortState("Open"));
  const uint64_t before = rig.program().comm.bytesReceived();
  EXPECT_TRUE(pumpUntil([&] { return rig.program().comm.bytesReceived() > before + 600; }));
}

// The values the dropped link left stay, veiled, until the next frame shows them live again.
TEST(LiveLink, whenTheLinkDropsTheLastValuesStayButVeiledUntilTheNextFrame) {
  // Four seconds of stream, so that a loaded machine still paints the live values before the drop.
  LiveRig rig({"--hangup-after", "4", "--down", "2"});
  ASSERT_TRUE(rig.startAndOpen()) << rig.linkReport();
  ASSERT_TRUE(pumpUntil([&] { return rig.program().state.engineSpeed.load() > 0; }));
  const auto showsLive = [&] {
    return test::showsText(rig.image(), 640, 145, "INT:", FontId::LargeBold, HorizontalAlign::Left);
  };
  // Waits on what is painted, not on time: the display thread draws at its own pace.
  EXPECT_TRUE(pumpUntil(showsLive));
  ASSERT_TRUE(rig.portClosedWithin(8000));
  EXPECT_TRUE(pumpUntil([&] { return rig.program().statusPanel->valuesStale(); }));
  EXPECT_TRUE(pumpUntil([&] { return !showsLive(); }));
  const QImage dead = rig.image();
  // Veiled, not erased: the label's ink is lighter than the text ink but darker than the panel.
  const Rgb veiled = blended(kTextBlack, kPanelGrey, 65);
  int veiledInk = 0;
  for (int y = 145; y < 175; ++y) {
    for (int x = 640; x < 700; ++x) {
      veiledInk += std::abs(qGray(dead.pixel(x, y)) - veiled.r) <= 3 ? 1 : 0;
    }
  }
  EXPECT_GT(veiledInk, 20);
  ASSERT_TRUE(rig.portOpenWithin(15000));
  EXPECT_TRUE(pumpUntil([&] { return !rig.program().statusPanel->valuesStale(); }, 5000));
  EXPECT_TRUE(pumpUntil(showsLive));
}

// An ECM that stops talking while the port stays open (ignition off, adapter plugged in) is not
// a running engine: its last values are veiled and the port line says so until frames come.
TEST(LiveLink, aSilentLinkVeilsTheLastValuesUntilFramesComeAgain) {
  LiveRig rig;
  ASSERT_TRUE(rig.startAndOpen()) << rig.linkReport();
  StatusPanel& panel = *rig.program().statusPanel;
  ASSERT_TRUE(pumpUntil([&] { return rig.program().state.engineSpeed.load() > 0; }));
  EXPECT_FALSE(panel.valuesStale());
  rig.signal(SIGSTOP);
  EXPECT_TRUE(pumpUntil([&] { return panel.valuesStale() && rig.showsPortState("No Data"); }))
      << rig.linkReport();
  EXPECT_TRUE(panel.portOpen());
  rig.signal(SIGCONT);
  EXPECT_TRUE(pumpUntil([&] { return !panel.valuesStale() && rig.showsPortState("Open"); }))
      << rig.linkReport();
}

// Opens LOG for recording and lets a few thousand bytes of the stream reach it.
void recordSomeStream(LiveRig& rig, const std::string& log) {
  Program& p = rig.program();
  const uint64_t before = p.comm.bytesReceived();
  ASSERT_TRUE(p.recorder.open(log, p.settings).ok());
  ASSERT_TRUE(pumpUntil([&] { return p.comm.bytesReceived() > before + 6000; }, 10000));
}

// The log's last bytes are the last the simulator sent (its --sent-log SENT_LOG).
void expectLogEndsAsTheStream(const std::string& log, const std::string& sentLog) {
  const std::vector<uint8_t> logged = test::readByteFile(log);
  const std::vector<uint8_t> streamed = test::readByteFile(sentLog);
  constexpr size_t kTail = 2000;
  ASSERT_GT(logged.size(), kTail);
  ASSERT_GT(streamed.size(), kTail);
  EXPECT_EQ(std::vector<uint8_t>(logged.end() - kTail, logged.end()),
            std::vector<uint8_t>(streamed.end() - kTail, streamed.end()))
      << "logged " << logged.size() << ", sent " << streamed.size();
}

// Closing the program stops the stream before the log closes: the log ends with the last byte
// the ECM sent.
TEST(LiveLink, closingTheProgramKeepsTheEndOfTheStreamInTheLog) {
  test::ScratchFolder sent;
  const std::string sentLog = sent.path("sent.bin");
  LiveRig rig({"--sent-log", sentLog});
  ASSERT_TRUE(rig.startAndOpen()) << rig.linkReport();
  Program& p = rig.program();
  const std::string log = rig.path("end.dat");
  ASSERT_NO_FATAL_FAILURE(recordSomeStream(rig, log));
  rig.window().close();
  EXPECT_FALSE(p.recorder.logging());
  ASSERT_TRUE(rig.printed("stream off", 5000)) << rig.simulatorOutput();
  ASSERT_EQ(rig.end(5000), 0) << rig.simulatorOutput();
  expectLogEndsAsTheStream(log, sentLog);
}

// A stop signal while a log records and the configuration cannot be saved: no box waits for
// a click, the log still ends with the last byte the ECM sent, and the failed save is said on
// stderr.
TEST(LiveLink, aSignalledCloseWithAFailingSaveStillEndsTheLogWholeAndSaysWhy) {
  test::ScratchFolder sent;
  const std::string sentLog = sent.path("sent.bin");
  LiveRig rig({"--sent-log", sentLog});
  ASSERT_TRUE(rig.startAndOpen()) << rig.linkReport();
  Program& p = rig.program();
  const std::string log = rig.path("end.dat");
  ASSERT_NO_FATAL_FAILURE(recordSomeStream(rig, log));
  // A folder where the file was: no save can replace it, not even as root.
  std::filesystem::remove(rig.configPath());
  std::filesystem::create_directory(rig.configPath());
  rig.shell().stopBySignal();
  testing::internal::CaptureStderr();
  rig.window().close();
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(rig.dialogs.messages.empty());
  EXPECT_FALSE(p.recorder.logging());
  EXPECT_NE(said.find("vantix: "), std::string::npos) << said;
  EXPECT_NE(said.find(rig.configPath()), std::string::npos) << said;
  ASSERT_TRUE(rig.printed("stream off", 5000)) << rig.simulatorOutput();
  ASSERT_EQ(rig.end(5000), 0) << rig.simulatorOutput();
  expectLogEndsAsTheStream(log, sentLog);
}

// Where the tachometer's needle ends for an engine speed, out of 7000 RPM.
Point tachoNeedleEnd(double rpm) {
  // The dial sweeps 270 degrees, starting 45 degrees from straight down at the lower left. For
  // 3500 RPM d is 180, so the needle points straight up to (520, 146); 1500 RPM gives (458, 195).
  // The casts drop the fraction.
  const double d = rpm / 7000 * 270 + 45;
  const double c = (360 - d) * std::numbers::pi / 180;
  return {static_cast<int>(520 + 63.08 * std::sin(c)), static_cast<int>(210 + 63.08 * std::cos(c))};
}

// The needle-coloured pixel near `end` farthest from the dial's centre.
std::optional<Point> needleTip(const QImage& image, Point end) {
  std::optional<Point> tip;
  double farthest = -1;
  // The box reaches 6 pixels each way from the expected end. With no pixel of the exact ink in it
  // the result stays empty, which the playback test also uses to prove that an old needle is gone.
  for (int y = end.y - 6; y <= end.y + 6; ++y) {
    for (int x = end.x - 6; x <= end.x + 6; ++x) {
      if (test::pixelAt(image, x, y) != kNeedleInk) continue;
      const double r = std::hypot(x - 520, y - 210);
      if (r > farthest) {
        farthest = r;
        tip = Point{x, y};
      }
    }
  }
  return tip;
}

TEST(LivePlayback, knownFramesDriveTheGaugesWhileThePortIsReleased) {
  LiveRig rig({}, "[PBSPD] 0\r\n");
  ASSERT_TRUE(rig.startAndOpen()) << rig.linkReport();
  std::vector<test::Payload> frames(40, test::Payload().rpm(3000).set(253, 100).runtime(600));
  frames.insert(frames.end(), 40, test::Payload().rpm(1500).set(253, 50).runtime(601));
  const std::vector<uint8_t> bytes = test::logBytes(frames);
  test::writeTextFile(rig.path("known.dat"), std::string(bytes.begin(), bytes.end()));

  rig.dialogs.fileAnswers = {rig.path("known.dat")};
  rig.shell().dispatchMenuCommand(id::kPlayback);
  ASSERT_TRUE(rig.program().playback.playing());
  ASSERT_TRUE(rig.portClosedWithin(5000));
  ASSERT_TRUE(pumpUntil([&] { return rig.program().playback.ended(); }));
  pumpFor(100);
  const QImage image = rig.image();

  const Point end = tachoNeedleEnd(1500);
  const std::optional<Point> tip = needleTip(image, end);
  ASSERT_TRUE(tip.has_value());
  EXPECT_LE(std::hypot(tip->x - end.x, tip->y - end.y), 2.0);
  EXPECT_EQ(test::pixelAt(image, (520 + end.x) / 2, (210 + end.y) / 2), kNeedleInk);
  const Point before = tachoNeedleEnd(3000);  // erased when the speed fell
  EXPECT_NE(test::pixelAt(image, (520 + before.x) / 2, (210 + before.y) / 2), kNeedleInk);
  EXPECT_FALSE(needleTip(image, before).has_value());

  // IAC, 0 to 200 steps at x 460: 50 steps fill rows 127 to 171 of the bar; it stood at 84.
  for (int row : {127, 150, 171}) {
    EXPECT_EQ(test::pixelAt(image, 464, 340 + row), kOrangeBar) << row;
  }
  for (int row : {84, 100, 126}) {
    EXPECT_EQ(test::pixelAt(image, 464, 340 + row), kGaugePanel) << row;
  }
  EXPECT_TRUE(test::showsText(image, 130, 160, " EOF   ", FontId::System, HorizontalAlign::Right,
                              kAlertRed));

  rig.shell().dispatchMenuCommand(id::kStopPlayback);
  ASSERT_TRUE(rig.portOpenWithin(10000));
  EXPECT_TRUE(rig.showsPortState("Open"));
  EXPECT_TRUE(
      test::showsText(rig.image(), 130, 160, " OFF   ", FontId::System, HorizontalAlign::Right));
}

TEST(LivePlayback, aSynthLogPlaysToItsEndWithAProgressStepEvery17Frames) {
  test::DesktopRig rig("[PBSPD] 0\r\n");
  const std::string log = rig.path("synth.dat");
  test::ArvtoolProcess synth({"synth", "-o", log, "--seconds", "12"}, rig.path("synth.out"),
                             rig.path("synth.err"));
  ASSERT_EQ(synth.wait(60000), 0);
  ASSERT_EQ(rig.desktop->start(), 0);
  rig.dialogs.fileAnswers = {log};
  rig.shell().dispatchMenuCommand(id::kPlayback);
  ASSERT_TRUE(pumpUntil([&] { return rig.program().playback.ended(); }, 20000));
  LogPlaythrough playthrough(rig.program().settings, DisplayMode::Main);
  const long good = playthrough.play(log);
  ASSERT_GT(good, 17 * 10);
  EXPECT_EQ(rig.program().progress.position(), good / 17);
  EXPECT_GT(rig.program().state.engineSpeed.load(), 0);
}

}  // namespace
}  // namespace arv
