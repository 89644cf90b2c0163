// Playing a log back from the menu, with the display thread not running so that every control
// can be looked at: the strip's controls per display, the back-up steps and catch-up target,
// pause and rate, the progress bar, the menu states, the port released and reopened, and the
// open failure.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QProgressBar>
#include <QSlider>
#include <QTest>

#include "desktop_rig.h"
#include "support/dispatch_payloads.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::DesktopRig;

template <class Widget>
std::vector<Widget*> shown(QWidget& parent) {
  std::vector<Widget*> out;
  for (Widget* w : parent.findChildren<Widget*>()) {
    // isHidden looks at the control's own state. A control that was not hidden itself still counts
    // when its window is not on the screen, where isVisible would leave it out.
    if (!w->isHidden()) out.push_back(w);
  }
  return out;
}

QAbstractButton* button(QWidget& parent, const QString& text) {
  return test::shownButton(parent, text);
}

class PlaybackMenu : public ::testing::Test {
 protected:
  PlaybackMenu() {
    // Forty frames are enough to give the progress bar a length that can be worked out, as the
    // first test does.
    std::vector<test::Payload> frames(40, test::Payload().runtime(500));
    const std::vector<uint8_t> bytes = test::logBytes(frames);
    test::writeTextFile(logPath_, std::string(bytes.begin(), bytes.end()));
    rig_.shell().switchDisplay(id::kVantix);
  }
  void play() {
    // The answer must be in place before the command, because the file is asked for while the
    // command runs.
    rig_.dialogs.fileAnswers = {logPath_};
    rig_.shell().dispatchMenuCommand(id::kPlayback);
  }

  DesktopRig rig_;
  // This is initialised from rig_ and so must stay declared after it; members are built in the
  // order of declaration.
  const std::string logPath_ = rig_.path("drive.dat");
};

TEST_F(PlaybackMenu, startingShowsTheStripProgressAndMenuStatesAndReleasesThePort) {
  play();
  Program& p = rig_.program();
  ASSERT_TRUE(p.playback.playing());
  ASSERT_EQ(rig_.dialogs.fileRequests.size(), 1u);
  EXPECT_EQ(rig_.dialogs.fileRequests[0].title, "Select File to Playback");
  EXPECT_TRUE(rig_.grey(id::kDataLog));
  EXPECT_TRUE(rig_.grey(id::kPlayback));
  EXPECT_FALSE(rig_.grey(id::kStopPlayback));
  // The link is asked to close while the log plays; stopping asks for it to be reopened.
  EXPECT_EQ(p.comm.requestedState(), LinkState::Closed);
  // Only the file's name is kept under this key, without its folder.
  EXPECT_NE(rig_.configText().find("[PLAYNAME] drive.dat\r\n"), std::string::npos);

  QAbstractButton* pause = button(rig_.surface(), "Pause");
  QAbstractButton* backUp = button(rig_.surface(), "<-BackUp");
  ASSERT_NE(pause, nullptr);
  ASSERT_NE(backUp, nullptr);
  EXPECT_EQ(pause->geometry(), QRect(710, 43, 70, 20));
  EXPECT_TRUE(pause->isCheckable());
  EXPECT_EQ(backUp->geometry(), QRect(710, 71, 70, 20));
  const std::vector<QSlider*> rate = shown<QSlider>(rig_.surface());
  ASSERT_EQ(rate.size(), 1u);
  EXPECT_EQ(rate[0]->geometry(), QRect(635, 99, 150, 22));
  // The slider runs against the delay, so its position is 100 minus the delay and moving it up
  // means faster.
  EXPECT_EQ(rate[0]->value(), 100 - 50);
  EXPECT_EQ(rate[0]->maximum(), 100);
  EXPECT_EQ(rate[0]->pageStep(), 10);
  const std::vector<QProgressBar*> progress = shown<QProgressBar>(rig_.surface());
  ASSERT_EQ(progress.size(), 1u);
  EXPECT_EQ(progress[0]->geometry(), QRect(612, 17, 173, 9));
  // The integer arithmetic goes from left to right: 40 * 277 is 11080, divided by 4709 gives 2,
  // and 5 more make 7. Dividing 277 by 4709 first would give 0 and a maximum of 5.
  EXPECT_EQ(progress[0]->maximum(), 40 * 277 / 4709 + 5);

  const QImage image = rig_.image();
  EXPECT_TRUE(
      test::showsText(image, 665, 123, "Playback Rate", FontId::SmallFixed, HorizontalAlign::Left));
  EXPECT_TRUE(
      test::showsText(image, 665, -1, "Progress", FontId::SmallFixed, HorizontalAlign::Left));
}

TEST_F(PlaybackMenu, backUpClickAndDoubleClickAddEightStepsAndFixTheCatchUpTarget) {
  play();
  Program& p = rig_.program();
  p.state.runtime.store(3725);
  p.state.framesInSecond.store(16);  // the last frame of its second
  // A double click reaches the button as a click and then a double click.
  QAbstractButton* backUp = button(rig_.surface(), "<-BackUp");
  QTest::mouseClick(backUp, Qt::LeftButton);
  // Nothing consumes the steps while the display thread is not running, so they add up: 2 after
  // the click and 8 once the double click has been added.
  EXPECT_EQ(p.playback.pendingBackupSteps(), 2);
  QTest::mouseDClick(backUp, Qt::LeftButton);
  EXPECT_EQ(p.playback.pendingBackupSteps(), 8);
  EXPECT_TRUE(p.playback.catchingUp());
  // The target is one frame past the position at the first click. Count 16 was the last of second
  // 3725, so the next frame is count 0 of second 3726 and the carry has to reach the seconds.
  EXPECT_EQ(p.playback.catchUpTargetSeconds(), 3726);
  EXPECT_EQ(p.playback.catchUpTargetCount(), 0);
}

TEST_F(PlaybackMenu, pauseTogglesAndTheRateFollowsTheTrackbar) {
  play();
  Program& p = rig_.program();
  QAbstractButton* pause = button(rig_.surface(), "Pause");
  QTest::mouseClick(pause, Qt::LeftButton);
  EXPECT_TRUE(p.playback.paused());
  EXPECT_TRUE(pause->isChecked());
  QTest::mouseClick(pause, Qt::LeftButton);
  EXPECT_FALSE(p.playback.paused());

  QSlider* rate = shown<QSlider>(rig_.surface()).front();
  // A page is 10, which takes the slider from 50 to 60 and the delay from 50 to 40.
  QTest::keyClick(rate, Qt::Key_PageUp);  // one page towards faster
  EXPECT_EQ(rate->value(), 60);
  EXPECT_EQ(p.playback.delay(), 40);
  // The setting holds the delay and not the slider's position.
  EXPECT_EQ(p.settings.pbSpd, 40);
  // The wait is calculated from the delay and is not equal to it: a delay of 40 gives 47 ms.
  EXPECT_EQ(p.playback.frameWaitMs(), 47);
}

TEST_F(PlaybackMenu, onlyTheMainDisplayHasBackUpAndRate) {
  play();
  rig_.shell().dispatchMenuCommand(id::kDiagnostic);
  QApplication::processEvents();
  EXPECT_NE(button(rig_.surface(), "Pause"), nullptr);
  EXPECT_EQ(button(rig_.surface(), "<-BackUp"), nullptr);
  EXPECT_TRUE(shown<QSlider>(rig_.surface()).empty());
  // The caption is painted on the surface and is no widget, so only the image can show that it
  // went away with the slider.
  EXPECT_FALSE(test::showsText(rig_.image(), 665, 123, "Playback Rate", FontId::SmallFixed,
                               HorizontalAlign::Left));
  rig_.shell().dispatchMenuCommand(id::kVantix);
  // Exactly Pause and <-BackUp: coming back to the main display must not leave a second set of
  // controls behind.
  EXPECT_EQ(shown<QAbstractButton>(rig_.surface()).size(), 2u);
  EXPECT_EQ(shown<QSlider>(rig_.surface()).size(), 1u);
}

TEST_F(PlaybackMenu, aDigitTypedOnTheStripSwitchesTheDisplay) {
  play();
  rig_.window().activateWindow();
  QAbstractButton* pause = button(rig_.surface(), "Pause");
  // With the focus on the button, the key arrives there and not at the surface, so the strip has
  // to pass it on.
  pause->setFocus();
  QTest::keyClick(pause, Qt::Key_5);
  // The switch need not be finished when the key click returns, so the events are pumped for up to
  // two seconds.
  EXPECT_TRUE(test::pumpUntil(
      [&] { return rig_.program().state.displayMode.load() == DisplayMode::Diagnostics; }, 2000));
}

TEST_F(PlaybackMenu, stoppingRestoresTheMenuAndTheStripAndReopensThePort) {
  play();
  rig_.shell().dispatchMenuCommand(id::kStopPlayback);
  QApplication::processEvents();
  Program& p = rig_.program();
  EXPECT_FALSE(p.playback.playing());
  EXPECT_FALSE(rig_.grey(id::kDataLog));
  EXPECT_FALSE(rig_.grey(id::kPlayback));
  EXPECT_TRUE(rig_.grey(id::kStopPlayback));
  EXPECT_TRUE(shown<QAbstractButton>(rig_.surface()).empty());
  EXPECT_TRUE(shown<QSlider>(rig_.surface()).empty());
  EXPECT_TRUE(shown<QProgressBar>(rig_.surface()).empty());
  EXPECT_EQ(p.source.mode(), SourceMode::Live);
  // The port is asked for again by itself, with the path it had before, and the user does not have
  // to choose it anew.
  EXPECT_EQ(p.comm.requestedState(), LinkState::Reopen);
  EXPECT_EQ(p.comm.portPath(), "/dev/ttyS1");
}

TEST_F(PlaybackMenu, aLogThatCannotBeOpenedLeavesEverythingAsItWas) {
  rig_.dialogs.fileAnswers = {rig_.path("missing.dat")};
  rig_.shell().dispatchMenuCommand(id::kPlayback);
  ASSERT_EQ(rig_.dialogs.messages.size(), 1u);
  EXPECT_EQ(rig_.dialogs.messages[0].text, "Can not open Playback Data File");
  EXPECT_EQ(rig_.dialogs.messages[0].caption, "File Open Error");
  EXPECT_FALSE(rig_.program().playback.playing());
  EXPECT_FALSE(rig_.grey(id::kPlayback));
  EXPECT_TRUE(rig_.grey(id::kStopPlayback));
  EXPECT_TRUE(shown<QAbstractButton>(rig_.surface()).empty());
  // The request is still Reopen and not the Closed that a started playback leaves, so a failed
  // open does not cost the live link.
  EXPECT_EQ(rig_.program().comm.requestedState(), LinkState::Reopen);
}

}  // namespace
}  // namespace arv
