// The floating windows on the desktop: each one owned by the main window as the window manager
// sees it, and placed on the visible screen, beside the main window where there is room, with a
// saved place outside the screen pulled back onto it.
#include <gtest/gtest.h>

#include <QScreen>
#include <QTest>
#include <QWindow>

#include "analysis/log_graph/log_graph_state_file.h"
#include "analysis_desktop.h"
#include "shell/floating_place.h"
#include "support/analysis_log_fixture.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::DesktopRig;

long covered(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : static_cast<long>(both.width()) * both.height();
}

TEST(FloatingPlace, besideTheMainWindowWhereTheScreenHasRoomElseOverAsLittleOfItAsCan) {
  struct Case {
    const char* what;
    QRect screen, owner;
    QSize size;
    QPoint expected;
  };
  const QRect main(100, 50, 806, 630);
  const Case cases[] = {
      {"right", {0, 0, 1920, 1080}, main, {156, 370}, {914, 50}},
      {"left when the right edge is near",
       {0, 0, 1600, 900},
       main.translated(600, 0),
       {156, 370},
       {536, 50}},
      {"below when neither side has room", {0, 0, 1100, 1400}, main, {806, 450}, {100, 688}},
      {"on an offset second screen",
       {1920, 0, 1280, 1024},
       main.translated(1900, 0),
       {156, 370},
       {2814, 50}},
  };
  for (const Case& c : cases) {
    const QPoint at = floatingPlace({c.screen, c.owner, c.owner, c.size, std::nullopt});
    EXPECT_EQ(at, c.expected) << c.what;
  }
}

TEST(FloatingPlace, onASmallScreenTheWholeWindowStaysOnItAndOffTheRowsItCanLeave) {
  // A 1024 x 768 screen: the main window fills its left, the graph cannot stand beside it.
  const QRect screen(0, 0, 1024, 768);
  const QRect main(0, 0, 806, 632);
  const QRect rows(3, 130, 771, 443);
  const QSize graph(806, 450);
  const QRect placed(floatingPlace({screen, main, rows, graph, std::nullopt}), graph);
  EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y();
  // No place on the screen covers fewer of the rows.
  for (int y = 0; y + graph.height() <= screen.height(); y += 16) {
    for (int x = 0; x + graph.width() <= screen.width(); x += 16) {
      EXPECT_LE(covered(placed, rows), covered(QRect({x, y}, graph), rows)) << x << "," << y;
    }
  }
}

TEST(FloatingPlace, aSavedPlaceOutsideTheScreenIsPulledBackOntoIt) {
  struct Case {
    QRect screen;
    QPoint saved, expected;
  };
  const QSize size(806, 450);
  const Case cases[] = {
      {{0, 0, 1024, 768}, {5000, 24}, {218, 24}},
      {{0, 0, 1024, 768}, {-300, -40}, {0, 0}},
      {{0, 0, 1024, 768}, {100, 700}, {100, 318}},
      {{0, 0, 1024, 768}, {120, 200}, {120, 200}},  // on the screen: kept
      {{1920, 0, 1280, 1024}, {5000, 5000}, {2394, 574}},
      {{1920, 0, 1280, 1024}, {0, 10}, {1920, 10}},
  };
  for (const Case& c : cases) {
    const QRect main(c.screen.topLeft(), QSize(806, 632));
    EXPECT_EQ(floatingPlace({c.screen, main, main, size, c.saved}), c.expected)
        << c.saved.x() << "," << c.saved.y();
  }
}

// 200 frames of a launch, enough for the graph windows to draw.
analysis_test::LogBytes shortLog() {
  analysis_test::LogBytes log;
  for (int n = 0; n < 200; ++n) {
    DataFrame p = analysis_test::idlePayload(n / 17);
    p[166] = static_cast<uint8_t>(n * 6 % 255);
    log.frame(p);
  }
  return log;
}

class FloatingWindows : public ::testing::Test {
 protected:
  FloatingWindows() { test::runAnalysisJobsAtOnce(rig); }
  void viewLog() { test::viewLogInAnalysis(rig, shortLog()); }
  // Owned as the X11 window manager sees it: a dialog-type window (WM_TRANSIENT_FOR is written
  // only for those) whose transient parent is the main window.
  void expectOwned(QWidget* frame, const char* what) {
    ASSERT_NE(frame, nullptr) << what;
    EXPECT_EQ(frame->windowType(), Qt::Dialog) << what;
    ASSERT_NE(frame->windowHandle(), nullptr) << what;
    EXPECT_EQ(frame->windowHandle()->transientParent(), rig.window().windowHandle()) << what;
  }
  QRect screen() { return rig.window().screen()->availableGeometry(); }

  DesktopRig rig{std::nullopt, "", /*flashTools=*/true};
};

TEST_F(FloatingWindows, everyOneIsOwnedByTheMainWindow) {
  rig.shell().dispatchMenuCommand(id::kMalfCodes);
  rig.shell().dispatchMenuCommand(id::kBankSelect);
  expectOwned(rig.window().malfunctionWindow().frame(), "Malfunction Codes");
  expectOwned(rig.window().bankSelectWindow().frame(), "Flash Bank");
  viewLog();
  QTest::mouseClick(test::shownButton(rig.surface(), "1/4 Mile"), Qt::LeftButton);
  QTest::keyClick(&rig.surface(), Qt::Key_G);
  QuarterMileWindow& quarter = rig.window().quarterMileWindow();
  ASSERT_TRUE(quarter.exists());
  expectOwned(quarter.frame(), "1/4 Mile Graph");
  ASSERT_TRUE(rig.window().logGraphWindow().exists());
  expectOwned(rig.window().logGraphWindow().frame(), "Log Graph");
}

TEST_F(FloatingWindows, theGraphWindowsOpenWhollyOnTheScreen) {
  LogGraphState state;
  state.xPos = 5000;
  state.yPos = 5000;
  ASSERT_TRUE(saveLogGraphState(rig.path(kLogGraphStateFileName), state));
  viewLog();
  QTest::mouseClick(test::shownButton(rig.surface(), "1/4 Mile"), Qt::LeftButton);
  QTest::keyClick(&rig.surface(), Qt::Key_G);
  for (QWidget* frame :
       {rig.window().quarterMileWindow().frame(), rig.window().logGraphWindow().frame()}) {
    ASSERT_NE(frame, nullptr);
    const QRect shown(frame->pos(), frame->size());
    EXPECT_TRUE(screen().contains(shown))
        << frame->windowTitle().toStdString() << " at " << shown.x() << "," << shown.y();
  }
}

TEST_F(FloatingWindows, aMalfunctionWindowSavedOffTheScreenComesBackOntoIt) {
  rig.program().settings.xPosMalf = 4000;
  rig.program().settings.yPosMalf = -700;
  rig.shell().dispatchMenuCommand(id::kMalfCodes);
  QWidget* frame = rig.window().malfunctionWindow().frame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(screen().contains(QRect(frame->pos(), frame->size())));
}

}  // namespace
}  // namespace arv
