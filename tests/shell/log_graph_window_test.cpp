// The log graph window beside the analysis display, driven through the real window: "Graph" and
// the key G open it, its cursor and the analysis selection follow each other both ways, the wheel
// zooms around the cursor, knock dots and marks come from the built file, it closes with the
// display, and its channels, zoom and place are kept in its own file. An overlay log is read on a
// worker thread (bad files change nothing), the context menu switches to the distance axis, and
// the Scales dialog fixes a channel's scale.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include "analysis/log_graph/log_graph_painter.h"
#include "analysis_desktop.h"
#include "shell/log_graph_scales_dialog.h"
#include "support/analysis_log_fixture.h"
#include "support/test_files.h"

namespace arv {
namespace {

namespace id = menu_id;
using analysis_test::idlePayload;
using analysis_test::LogBytes;
using analysis_test::passPayload;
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
  void viewPass() {
    LogBytes log;
    for (int n = 0; n < 1000; ++n) log.frame(passPayload(n, 200));
    test::viewLogInAnalysis(rig, log, "pass.dat");
  }
  QPushButton* button(const char* text) {
    for (QPushButton* b : graph().surface()->findChildren<QPushButton*>()) {
      if (b->text().toStdString() == text) return b;
    }
    return nullptr;
  }
  void typeG() { QTest::keyClick(&rig.surface(), Qt::Key_G); }
  // The overlay log is read on a worker thread; its outcome comes back through the event loop.
  bool overlayReadEnds() {
    return test::pumpUntil([&] { return !graph().display().overlayReading(); }, 60000);
  }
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
  ASSERT_TRUE(overlayReadEnds());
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
  ASSERT_TRUE(overlayReadEnds());
  EXPECT_FALSE(graph().display().hasOverlay());
  ASSERT_EQ(rig.dialogs.messages.size(), told + 1);
  EXPECT_EQ(rig.dialogs.messages.back().caption, "Overlay Log");

  choices.back()->setCurrentIndex(0);
  Q_EMIT choices.back()->activated(0);
  rig.dialogs.fileAnswers.push_back(path);
  overlay->click();
  ASSERT_TRUE(overlayReadEnds());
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

TEST_F(LogGraphWindowTest, theOverlayIsReadOffTheWindowsThreadAndABadFileChangesNothing) {
  viewLog();
  typeG();
  ASSERT_TRUE(graph().exists());
  QPushButton* overlay = button(kOverlayLogText);
  ASSERT_NE(overlay, nullptr);
  LogBytes second;
  for (int n = 0; n < 3000; ++n) second.frame(idlePayload(n / 17));
  const std::string good = rig.path("good.dat");
  ASSERT_TRUE(second.writeTo(good));

  // While the read runs the window paints, the progress bar lies over the scroll bar and the
  // Clear button is its Cancel.
  rig.dialogs.fileAnswers.push_back(good);
  overlay->click();
  EXPECT_TRUE(graph().display().overlayReading());
  EXPECT_FALSE(overlay->isEnabled());
  EXPECT_NE(button(kCancelOverlayText), nullptr);
  EXPECT_EQ(graph().surface()->findChildren<QProgressBar*>().size(), 1);
  ASSERT_TRUE(overlayReadEnds());
  ASSERT_TRUE(graph().display().hasOverlay());
  EXPECT_EQ(graph().display().overlay().series->lineCount(), 3000);
  EXPECT_TRUE(overlay->isEnabled());
  EXPECT_NE(button(kClearOverlayText), nullptr);
  EXPECT_TRUE(
      test::pumpUntil([&] { return graph().surface()->findChildren<QProgressBar*>().empty(); }));

  // A log cut in a frame is read to its last whole frame.
  const std::string bytes = second.bytes();
  const std::string cut = rig.path("cut.dat");
  test::writeTextFile(cut, bytes.substr(0, bytes.size() / 3 + 50));
  rig.dialogs.fileAnswers.push_back(cut);
  overlay->click();
  ASSERT_TRUE(overlayReadEnds());
  ASSERT_TRUE(graph().display().hasOverlay());
  EXPECT_NEAR(graph().display().overlay().series->lineCount(), 1000, 1);

  // A pipe, a log with no whole frame and a folder are refused with a message; the overlay read
  // before stays.
  const std::string pipe = rig.path("pipe.dat");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  const std::string empty = rig.path("empty.dat");
  test::writeTextFile(empty, bytes.substr(0, 150));
  const std::string folder = rig.path("folder.dat");
  ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
  const LogGraphSeries* before = graph().display().overlay().series;
  for (const std::string& bad : {pipe, empty, folder}) {
    const size_t told = rig.dialogs.messages.size();
    rig.dialogs.fileAnswers.push_back(bad);
    overlay->click();
    ASSERT_TRUE(overlayReadEnds());
    ASSERT_EQ(rig.dialogs.messages.size(), told + 1) << bad;
    EXPECT_EQ(rig.dialogs.messages.back().caption, "Overlay Log");
    EXPECT_NE(rig.dialogs.messages.back().text.find(bad), std::string::npos)
        << rig.dialogs.messages.back().text;
    EXPECT_EQ(graph().display().overlay().series, before) << bad;
    EXPECT_NEAR(graph().display().overlay().series->lineCount(), 1000, 1);
  }
  EXPECT_NE(rig.dialogs.messages[rig.dialogs.messages.size() - 3].text.find("a pipe"),
            std::string::npos);

  // Closing the window while a read runs stops it; nothing comes back to a closed window.
  rig.dialogs.fileAnswers.push_back(good);
  overlay->click();
  graph().close();
  EXPECT_FALSE(graph().display().overlayReading());
  QApplication::processEvents();  // whatever the stopped worker posted
  EXPECT_EQ(graph().display().overlay().series, before);
}

TEST_F(LogGraphWindowTest, theContextMenuPlotsAPassAgainstDistanceAndKeepsTheChoice) {
  viewLog();
  typeG();
  ASSERT_TRUE(graph().exists());
  QAction* distance = graph().distanceAction();
  ASSERT_NE(distance, nullptr);
  EXPECT_TRUE(graph().frame()->actions().contains(distance));
  EXPECT_EQ(graph().frame()->contextMenuPolicy(), Qt::ActionsContextMenu);
  EXPECT_FALSE(distance->isEnabled());  // the idle log never moves off

  graph().close();
  viewPass();
  typeG();
  ASSERT_TRUE(graph().exists());
  distance = graph().distanceAction();
  ASSERT_TRUE(distance->isEnabled());
  EXPECT_FALSE(distance->isChecked());
  for (int i = 0; i < 3; ++i) wheel(120);
  const QList<QScrollBar*> bars =
      graph().surface()->findChildren<QScrollBar*>(Qt::FindDirectChildrenOnly);
  ASSERT_EQ(bars.size(), 1);
  QScrollBar* bar = bars.front();
  EXPECT_TRUE(bar->isEnabled());
  // The key D is the item's.
  QTest::keyClick(graph().surface(), Qt::Key_D);
  EXPECT_TRUE(distance->isChecked());
  ASSERT_TRUE(graph().display().byDistance());
  EXPECT_NE(test::readTextFile(rig.path(kLogGraphStateFileName)).find("[XAXIS] distance"),
            std::string::npos);
  // A click at the plot's left edge selects the launch line in the browser.
  const Rect plot = logGraphPlotArea(kLogGraphArea, kMaxLogGraphChannels);
  QTest::mouseClick(graph().surface(), Qt::LeftButton, {}, {plot.left + 1, 200});
  EXPECT_EQ(analysis().view().selection(), graph().display().pass().launch);
  QTest::keyClick(graph().surface(), Qt::Key_End);
  EXPECT_EQ(analysis().view().selection(), graph().display().pass().lastLine());
  // The whole pass is shown: the scroll bar of the zoomed time view has nothing to move.
  EXPECT_FALSE(bar->isEnabled());

  // The choice is kept: the window opens again against distance; D goes back to time.
  graph().close();
  typeG();
  ASSERT_TRUE(graph().exists());
  EXPECT_TRUE(graph().display().byDistance());
  EXPECT_TRUE(graph().distanceAction()->isChecked());
  QTest::keyClick(graph().surface(), Qt::Key_D);
  EXPECT_EQ(graph().display().axis(), LogGraphAxis::Time);
  graph().close();
  EXPECT_EQ(loadLogGraphState(rig.path(kLogGraphStateFileName)).axis, LogGraphAxis::Time);
  EXPECT_EQ(rig.configText().find("[XAXIS]"), std::string::npos);
}

TEST_F(LogGraphWindowTest, theScalesDialogFixesAChannelsScaleAndRefusesBadRows) {
  viewLog();
  typeG();
  ASSERT_TRUE(graph().exists());
  QTest::keyClick(graph().surface(), Qt::Key_S);
  LogGraphScalesDialog* dialog = graph().scalesDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->windowTitle().toStdString(), kScalesTitle);
  auto fixed = [&](const char* name) {
    return dialog->findChild<QCheckBox*>(QString("fixed-") + name);
  };
  auto low = [&](const char* name) {
    return dialog->findChild<QLineEdit*>(QString("low-") + name);
  };
  auto high = [&](const char* name) {
    return dialog->findChild<QLineEdit*>(QString("high-") + name);
  };
  ASSERT_NE(fixed("RPM"), nullptr);
  ASSERT_NE(fixed("aePW"), nullptr);  // every channel has its row
  EXPECT_FALSE(fixed("RPM")->isChecked());
  EXPECT_FALSE(low("RPM")->isEnabled());  // Auto: the limits are not typed
  QDialogButtonBox* buttons = dialog->findChild<QDialogButtonBox*>();
  ASSERT_NE(buttons, nullptr);
  const std::string statePath = rig.path(kLogGraphStateFileName);
  const std::string stateBefore = test::readTextFile(statePath);

  // A bad row is named in the dialog, which stays open with nothing applied.
  fixed("RPM")->click();
  EXPECT_TRUE(low("RPM")->isEnabled());
  low("RPM")->setText("0");
  high("RPM")->setText("9000");
  fixed("WB")->click();
  low("WB")->setText("18");
  high("WB")->setText("10");
  buttons->button(QDialogButtonBox::Ok)->click();
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(dialog->error().toStdString(), "WB: the minimum must be below the maximum");
  EXPECT_TRUE(graph().display().ranges().empty());
  EXPECT_EQ(test::readTextFile(statePath), stateBefore);
  low("WB")->setText("ten");
  buttons->button(QDialogButtonBox::Apply)->click();
  EXPECT_EQ(dialog->error().toStdString(), "WB: the minimum 'ten' is not a number");
  EXPECT_TRUE(graph().display().ranges().empty());

  // Apply takes them at once: the scales drawn and the graph's own file.
  low("WB")->setText("10");
  high("WB")->setText("18");
  buttons->button(QDialogButtonBox::Apply)->click();
  EXPECT_EQ(dialog->error().toStdString(), "");
  const std::vector<LogGraphFixedRange> chosen{{LogGraphChannel::Rpm, 0, 9000},
                                               {LogGraphChannel::Wideband, 10, 18}};
  EXPECT_EQ(graph().display().ranges(), chosen);
  EXPECT_NE(test::readTextFile(statePath).find("[RANGES] RPM 0 9000,WB 10 18\r\n"),
            std::string::npos);
  LogGraphPicture picture;
  picture.channels = graph().display().channels();
  picture.fixedRanges = graph().display().ranges();
  EXPECT_EQ(logGraphScales(graph().display().series(), graph().display().view(), picture)[0].high,
            9000);
  buttons->button(QDialogButtonBox::Ok)->click();
  test::pumpUntil([&] { return graph().scalesDialog() == nullptr; });
  EXPECT_EQ(graph().scalesDialog(), nullptr);

  // Opened again it shows them; Auto again takes the fixed scale away.
  graph().scalesAction()->trigger();
  dialog = graph().scalesDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_TRUE(fixed("RPM")->isChecked());
  EXPECT_EQ(high("RPM")->text().toStdString(), "9000");
  fixed("RPM")->click();
  dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
  EXPECT_EQ(graph().display().ranges(),
            (std::vector<LogGraphFixedRange>{{LogGraphChannel::Wideband, 10, 18}}));
  EXPECT_EQ(rig.configText().find("[RANGES]"), std::string::npos);
}

}  // namespace
}  // namespace arv
