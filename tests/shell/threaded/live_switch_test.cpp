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
  rig.shell().DispatchMenuCommand(menu_id::kDataLog);
  ASSERT_TRUE(rig.program().recorder.logging());
  rig.shell().DispatchMenuCommand(menu_id::kQuickSpk);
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
  rig.shell().DispatchMenuCommand(menu_id::kCloseDataLog);
  const std::string log = test::readTextFile(rig.path("marks.dat"));
  EXPECT_NE(log.find("MARK000TIME: "), std::string::npos);
}

}  // namespace
}  // namespace arv
