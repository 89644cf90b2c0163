// The log graph window beside the analysis display, driven through the real window: "Graph" and
// the key G open it, its cursor and the analysis selection follow each other both ways, the wheel
// zooms around the cursor, knock dots and marks come from the built file, it closes with the
// display, and its channels, zoom and place are kept in its own file.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QPushButton>
#include <QTest>
#include <QWheelEvent>

#include "analysis/log_graph/log_graph_painter.h"
#include "analysis_desktop.h"
#include "support/analysis_log_fixture.h"
#include "support/test_files.h"

namespace arv {
namespace {

namespace id = menu_id;
using analysis_test::idlePayload;
using analysis_test::LogBytes;
using analysis_test::setWord;
using test::DesktopRig;

constexpr LocalTime kWhen{2024, 5, 17, 14, 3, 9};
constexpr int kFrames = 1700;

// 100 s of idle with a mark before line 500 and knock counted at line 1200.
LogBytes knockLog() {
  LogBytes log;
  for (int n = 0; n < kFrames; ++n) {
    if (n == 500) log.markRecord(1, kWhen);
    DataFrame p = idlePayload(n / 17);
    setWord(p, 115, n < 1200 ? 3 : 5);  // the knock counter
    log.frame(p);
  }
  return log;
}

class LogGraphWindowTest : public ::testing::Test {
 protected:
  LogGraphWindowTest() { test::runAnalysisJobsAtOnce(rig); }
  AnalysisDisplay& analysis() { return *rig.program().analysisDisplay; }
  LogGraphWindow& graph() { return rig.window().logGraphWindow(); }
  const LogGraphView& graphView() { return graph().display().view(); }

  void viewLog() { test::viewLogInAnalysis(rig, knockLog()); }
  void typeG() { QTest::keyClick(&rig.surface(), Qt::Key_G); }
  Point plotPoint(long line) {
    const Rect plot = logGraphPlotArea(kLogGraphArea, kMaxLogGraphChannels);
    return {plot.left + graphView().columnOf(line, plot.right - plot.left),
            (plot.top + plot.bottom) / 2};
  }
  void wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    const QPointF at(400, 200);
    QWheelEvent event(at, graph().surface()->mapToGlobal(at), {}, {0, delta}, Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(graph().surface(), &event);
  }

  DesktopRig rig;
};

TEST_F(LogGraphWindowTest, graphIsOfferedOnlyInTheAnalysisDisplayAndGoesWithIt) {
  EXPECT_TRUE(rig.grey(id::kGraph));
  typeG();
  EXPECT_FALSE(graph().exists());
  viewLog();
  EXPECT_FALSE(rig.grey(id::kGraph));
  rig.shell().dispatchMenuCommand(id::kGraph);
  ASSERT_TRUE(graph().exists());
  EXPECT_EQ(graph().frame()->windowTitle().toStdString(), kLogGraphTitle);
  EXPECT_EQ(graph().display().lineCount(), kFrames);
  rig.shell().switchDisplay(id::kVantix);
  EXPECT_FALSE(graph().exists());
  EXPECT_TRUE(rig.grey(id::kGraph));
}

TEST_F(LogGraphWindowTest, theCursorAndTheSelectionFollowEachOtherBothWays) {
  viewLog();
  typeG();
  ASSERT_TRUE(graph().exists());
  // A row clicked in the browser moves the graph's cursor to its line.
  analysis().view().selectLine(300);
  analysis().onMouse({MouseEventKind::Wheel, 100, 200, -120, false});  // any change notifies
  EXPECT_EQ(graphView().cursor(), analysis().view().selection());

  // A click in the graph selects its line, highlights it and scrolls the browser to it.
  const Point at = plotPoint(1500);
  QTest::mouseClick(graph().surface(), Qt::LeftButton, {}, {at.x, at.y});
  const long picked = analysis().view().selection();
  EXPECT_NEAR(picked, 1500, 3);
  EXPECT_EQ(graphView().cursor(), picked);
  EXPECT_LE(analysis().view().topLine(), picked);
  EXPECT_GT(analysis().view().topLine() + kAnalysisRows, picked);
  char flag = 0;
  analysis().view().file()->read(picked * kAnalysisLineSize, &flag, 1);
  EXPECT_EQ(flag, static_cast<char>(LineFlag::Highlight));

  // Dragging moves the selection along.
  const Point from = plotPoint(1000);
  const Point to = plotPoint(800);
  QTest::mousePress(graph().surface(), Qt::LeftButton, {}, {from.x, from.y});
  QMouseEvent move(QEvent::MouseMove, QPointF(to.x, to.y),
                   graph().surface()->mapToGlobal(QPointF(to.x, to.y)), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(graph().surface(), &move);
  QTest::mouseRelease(graph().surface(), Qt::LeftButton, {}, {to.x, to.y});
  EXPECT_NEAR(analysis().view().selection(), 800, 3);
}

TEST_F(LogGraphWindowTest, wheelZoomsAroundTheCursorAndTheBuiltFileGivesKnockAndMarks) {
  viewLog();
  typeG();
  ASSERT_TRUE(graph().exists());
  EXPECT_EQ(graph().display().view().span(), kFrames);
  analysis().selectFromLogGraph(1200);
  const Rect plot = logGraphPlotArea(kLogGraphArea, kMaxLogGraphChannels);
  const int column = graphView().columnOf(1200, plot.right - plot.left);
  for (int i = 0; i < 6; ++i) wheel(120);
  EXPECT_LT(graphView().span(), kFrames / 3);
  EXPECT_NEAR(graphView().columnOf(1200, plot.right - plot.left), column, 2);
  EXPECT_EQ(graphView().cursor(), 1200);

  // The knock counter's rise at line 1200 and the mark before line 500, from the one build.
  EXPECT_EQ(graph().display().series().knockLines(), std::vector<long>{1200});
  EXPECT_EQ(graph().display().series().markLines(), std::vector<long>{500});

  // The zoom is kept when the window opens again.
  const LogGraphState& state = graph().state();
  EXPECT_EQ(state.span, graphView().span());
  graph().close();
  typeG();
  ASSERT_TRUE(graph().exists());
  EXPECT_EQ(graphView().span(), state.span);
}

TEST_F(LogGraphWindowTest, shiftWheelPansByTheWheelEventsOwnModifiers) {
  viewLog();
  typeG();
  ASSERT_TRUE(graph().exists());
  for (int i = 0; i < 6; ++i) wheel(120);
  const long span = graphView().span();
  const long first = graphView().first();
  wheel(-120, Qt::ShiftModifier);
  EXPECT_GT(graphView().first(), first);
  EXPECT_EQ(graphView().span(), span);
  // Shift pressed in the graph and released over another window: the next plain wheel zooms.
  QTest::keyPress(graph().surface(), Qt::Key_Shift);
  QTest::keyRelease(&rig.surface(), Qt::Key_Shift);
  wheel(-120);
  EXPECT_GT(graphView().span(), span);
}

TEST_F(LogGraphWindowTest, anOverlayLogIsReadOnceDrawnAndCleared) {
  viewLog();
  typeG();
  ASSERT_TRUE(graph().exists());
  auto button = [&](const char* text) {
    for (QPushButton* b : graph().surface()->findChildren<QPushButton*>()) {
      if (b->text().toStdString() == text) return b;
    }
    return static_cast<QPushButton*>(nullptr);
  };
  QPushButton* overlay = button(kOverlayLogText);
  QPushButton* clear = button(kClearOverlayText);
  ASSERT_NE(overlay, nullptr);
  ASSERT_NE(clear, nullptr);
  EXPECT_FALSE(clear->isEnabled());

  // The second log: the same idle run with two marks, the first at line 800.
  LogBytes second;
  for (int n = 0; n < 1200; ++n) {
    if (n == 800 || n == 900) second.markRecord(1, kWhen);
    second.frame(idlePayload(n / 17));
  }
  const std::string path = rig.path("second.dat");
  ASSERT_TRUE(second.writeTo(path));
  const std::string bytes = test::readTextFile(path);
  QList<QComboBox*> choices = graph().surface()->findChildren<QComboBox*>();
  choices.back()->setCurrentIndex(2);  // at mark 1
  Q_EMIT choices.back()->activated(2);
  rig.dialogs.fileAnswers.push_back(path);
  overlay->click();
  ASSERT_TRUE(graph().display().hasOverlay());
  EXPECT_EQ(graph().display().overlay().shift, 500 - 800);  // mark 1 of each at one line
  EXPECT_EQ(graph().display().overlay().series->lineCount(), 1200);
  EXPECT_TRUE(clear->isEnabled());
  EXPECT_EQ(test::readTextFile(path), bytes);

  // At launch cannot be: the idle logs never move. The user is told and keeps one log.
  graph().display().clearOverlay();
  choices.back()->setCurrentIndex(1);
  Q_EMIT choices.back()->activated(1);
  rig.dialogs.fileAnswers.push_back(path);
  const size_t told = rig.dialogs.messages.size();
  overlay->click();
  EXPECT_FALSE(graph().display().hasOverlay());
  ASSERT_EQ(rig.dialogs.messages.size(), told + 1);
  EXPECT_EQ(rig.dialogs.messages.back().caption, "Overlay Log");

  choices.back()->setCurrentIndex(0);
  Q_EMIT choices.back()->activated(0);
  rig.dialogs.fileAnswers.push_back(path);
  overlay->click();
  ASSERT_TRUE(graph().display().hasOverlay());
  EXPECT_EQ(graph().display().overlay().shift, 0);
  clear->click();
  EXPECT_FALSE(graph().display().hasOverlay());
  graph().close();
  EXPECT_EQ(loadLogGraphState(rig.path(kLogGraphStateFileName)).align, OverlayAlignment{});
}

TEST_F(LogGraphWindowTest, channelsZoomAndPlaceAreKeptInTheGraphsOwnFile) {
  viewLog();
  typeG();
  ASSERT_TRUE(graph().exists());
  QList<QComboBox*> choices = graph().surface()->findChildren<QComboBox*>();
  ASSERT_EQ(choices.size(), kMaxLogGraphChannels + 1);  // and the overlay's alignment last
  // The second choice becomes "(none)", the first "WB".
  choices[1]->setCurrentIndex(0);
  Q_EMIT choices[1]->activated(0);
  choices[0]->setCurrentIndex(static_cast<int>(LogGraphChannel::Wideband) + 1);
  Q_EMIT choices[0]->activated(static_cast<int>(LogGraphChannel::Wideband) + 1);
  for (int i = 0; i < 3; ++i) wheel(120);
  graph().frame()->move(37, 41);
  rig.shell().switchDisplay(id::kVantix);

  const LogGraphState kept = loadLogGraphState(rig.path(kLogGraphStateFileName));
  EXPECT_EQ(kept.channels, (std::vector<LogGraphChannel>{
                               LogGraphChannel::Wideband, LogGraphChannel::Tps, LogGraphChannel::O2,
                               LogGraphChannel::Wideband, LogGraphChannel::SparkAdvance}));
  EXPECT_GT(kept.span, 0);
  EXPECT_LT(kept.span, kFrames);
  EXPECT_EQ(kept.xPos, graph().state().xPos);
  // None of it goes into the configuration file.
  EXPECT_EQ(rig.configText().find("[CHANNELS]"), std::string::npos);
  EXPECT_EQ(rig.configText().find("[SPAN]"), std::string::npos);
}

}  // namespace
}  // namespace arv
