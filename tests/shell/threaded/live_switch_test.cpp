// The three threads together: the simulator streams while the user switches back and forth
// between the main and the diagnostics display; run under ThreadSanitizer as well.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QTest>

#include "live_rig.h"

namespace arv {
namespace {

using test::LiveRig;
using test::pumpFor;

TEST(LiveSwitching, streamingWhileSwitchingDisplaysFeedsBothAndLeavesThemConsistent) {
  LiveRig rig;
  ASSERT_TRUE(rig.startAndOpen()) << rig.linkReport();
  rig.window().activateWindow();
  const uint64_t start = rig.program().comm.bytesReceived();
  QElapsedTimer timer;
  timer.start();
  int switches = 0;
  while (timer.elapsed() < 4000) {
    QTest::keyClick(&rig.surface(), switches % 2 == 0 ? Qt::Key_5 : Qt::Key_1);
    ++switches;
    pumpFor(120);
  }
  QTest::keyClick(&rig.surface(), Qt::Key_5);
  pumpFor(600);
  Program& p = rig.program();
  EXPECT_EQ(p.state.displayMode.load(), DisplayMode::Diagnostics);
  EXPECT_GT(p.comm.bytesReceived(), start + 277 * 17 * 2);
  EXPECT_GT(p.diagnostics->values().rpm, 0);
  EXPECT_TRUE(rig.program().statusPanel->portOpen());
  EXPECT_TRUE(test::showsText(rig.image(), 300, 6, "Sensor Diagnostics", FontId::Title,
                              HorizontalAlign::Left));
}

// A user's keys go to the focused widget: after a click on a knock view button and a quick key
// that removes that button, the next Tab still writes a mark into the log.
TEST(LiveSwitching, aTabTypedRightAfterASwitchFromAClickedButtonMarksTheLog) {
  LiveRig rig;
  ASSERT_TRUE(rig.startAndOpen()) << rig.linkReport();
  rig.window().activateWindow();
  rig.dialogs.fileAnswers = {rig.path("marks.dat")};
  rig.shell().dispatchMenuCommand(menu_id::kDataLog);
  ASSERT_TRUE(rig.program().recorder.logging());
  rig.shell().dispatchMenuCommand(menu_id::kQuickSpk);
  QAbstractButton* counts = test::shownButton(rig.surface(), "Counts");
  ASSERT_NE(counts, nullptr);
  counts->click();
  counts->setFocus();  // what the click gives it on a desktop
  QTest::keyClick(counts, Qt::Key_5);
  ASSERT_TRUE(test::pumpUntil(
      [&] { return rig.program().state.displayMode.load() == DisplayMode::Diagnostics; }));
  pumpFor(50);
  // The window's focus widget, where its keys go once it is the active window.
  QWidget* focused = rig.window().focusWidget();
  ASSERT_NE(focused, nullptr);
  QTest::keyClick(focused, Qt::Key_Tab);
  pumpFor(600);
  rig.shell().dispatchMenuCommand(menu_id::kCloseDataLog);
  const std::string log = test::readTextFile(rig.path("marks.dat"));
  EXPECT_NE(log.find("MARK000TIME: "), std::string::npos);
}

// In the live displays Tab is the mark key and never moves the focus, and a click on a
// display's control gives the keyboard back to the window: Tab then Space after the click write
// a mark and a time record instead of pressing the next control ("Clear Data").
TEST(LiveSwitching, tabAndSpaceAfterAClickOnADisplaysControlMarkTheLogOnEveryLiveDisplay) {
  struct Case {
    int display;
    const char* control;
  };
  const Case cases[] = {{menu_id::kQuickVe, "Corectns"},
                        {menu_id::kQuickSpk, "Counts"},
                        {menu_id::kQuickTrip, "Clear Data"}};
  LiveRig rig;
  ASSERT_TRUE(rig.startAndOpen()) << rig.linkReport();
  rig.window().activateWindow();
  for (const Case& c : cases) rig.dialogs.fileAnswers.push_back(rig.path(c.control));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.control);
    const std::string path = rig.path(c.control);
    rig.shell().dispatchMenuCommand(menu_id::kDataLog);
    ASSERT_TRUE(rig.program().recorder.logging());
    rig.shell().dispatchMenuCommand(c.display);
    pumpFor(50);
    QAbstractButton* button = test::shownButton(rig.surface(), c.control);
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    pumpFor(50);
    EXPECT_EQ(rig.window().focusWidget(), &rig.surface());
    // Where a focused control would keep the keys: the window's focus widget.
    QTest::keyClick(rig.window().focusWidget(), Qt::Key_Tab);
    EXPECT_EQ(rig.window().focusWidget(), &rig.surface());
    QTest::keyClick(rig.window().focusWidget(), Qt::Key_Space);
    pumpFor(600);
    rig.shell().dispatchMenuCommand(menu_id::kCloseDataLog);
    const std::string log = test::readTextFile(path + ".dat");
    EXPECT_NE(log.find("MARK000TIME: "), std::string::npos);
    // The head's time record, the mark's and the one Space asked for.
    size_t times = 0;
    for (size_t at = 0; (at = log.find("TIME: ", at)) != std::string::npos; at += 6) ++times;
    EXPECT_EQ(times, 3u);
    for (const auto& m : rig.dialogs.messages) ADD_FAILURE() << m.text;
  }
}

}  // namespace
}  // namespace arv
