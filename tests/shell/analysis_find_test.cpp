// "Find…" in the analysis display, driven through its real controls: a condition typed in its
// box moves the selection to the lines where it holds, F3 and Shift+F3 step on and back round the
// ends with a message, the count is shown, a bad condition is named with its position, and the
// last conditions are kept in a file of their own.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <filesystem>
#include <set>

#include "analysis/analysis_line.h"
#include "analysis/log_find/find_history.h"
#include "analysis_desktop.h"
#include "support/analysis_log_fixture.h"

namespace arv {
namespace {

namespace id = menu_id;
using analysis_test::idlePayload;
using analysis_test::LogBytes;
using test::DesktopRig;

// Drives the condition search as a user would: a log is written to a file, opened through View
// Log, then searched with scripted answers, clicks and key events. Frame n carries the speed n, so
// a condition on MPH spells out the line numbers it should select. The fixture holds one rig per
// test and reads back the selection, the count label and the recorded messages. Answers must be
// queued before the click that uses them up. The last test needs no window and works on the
// history list alone.
constexpr LocalTime kWhen{2024, 5, 17, 14, 3, 9};

// 120 frames whose speed column counts 0 to 119 mph, with mark records before the lines given.
LogBytes countingLog(const std::set<int>& marks = {}) {
  LogBytes log;
  for (int n = 0; n < 120; ++n) {
    if (marks.count(n)) log.markRecord(n, kWhen);
    DataFrame p = idlePayload(n / 17);
    // The speed equals the line number and ends at 119, so it fits the byte.
    p[52] = static_cast<uint8_t>(n);
    log.frame(p);
  }
  return log;
}

class AnalysisFindTest : public ::testing::Test {
 protected:
  AnalysisFindTest() {
    test::runAnalysisJobsAtOnce(rig);
    rig.window().activateWindow();
    // Qt reports a focus widget only while a window of the program is active, and f3() looks for
    // that widget.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&rig.window()));
  }

  AnalysisDisplay& display() { return *rig.program().analysisDisplay; }
  AnalysisView& view() { return display().view(); }

  QAbstractButton* button(const QString& text) {
    for (QAbstractButton* b : rig.surface().findChildren<QAbstractButton*>()) {
      if (b->isVisible() && b->text() == text) return b;
    }
    return nullptr;
  }
  QScrollBar* bar() {
    for (QScrollBar* b : rig.surface().findChildren<QScrollBar*>()) {
      if (b->isVisible()) return b;
    }
    return nullptr;
  }
  // An empty result means that no count is on show, which is not the same as "0 matching lines".
  QString countShown() {
    for (QLabel* l : rig.surface().findChildren<QLabel*>()) {
      if (l->isVisible() && l->text().contains("matching")) return l->text();
    }
    return {};
  }
  void view(const LogBytes& log) {
    rig.shell().dispatchMenuCommand(id::kAnalysis);
    const std::string path = rig.path("run.dat");
    ASSERT_TRUE(log.writeTo(path));
    // Queued before the click, because the click itself brings up the file dialog that takes the
    // answer.
    rig.dialogs.fileAnswers.push_back(path);
    QTest::mouseClick(button("View Log"), Qt::LeftButton);
    ASSERT_TRUE(view().hasFile());
  }
  // Types condition into the box "Find…" opens.
  void find(const std::string& condition) {
    rig.dialogs.textAnswers.push_back(condition);
    QAbstractButton* b = button(QString::fromUtf8("Find\u2026"));
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Sends F3 to the widget with the focus, or to the surface when there is none. Shift is pressed
  // and released as a key of its own and is also the modifier of F3, as on a real keyboard.
  void f3(bool shift = false) {
    QWidget* target =
        QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : &rig.surface();
    if (shift) QTest::keyPress(target, Qt::Key_Shift);
    QTest::keyClick(target, Qt::Key_F3, shift ? Qt::ShiftModifier : Qt::NoModifier);
    if (shift) QTest::keyRelease(target, Qt::Key_Shift);
  }
  // Hands over the messages as "caption: text" and empties the list, so a check sees just what
  // came up since the previous call.
  std::vector<std::string> messages() {
    std::vector<std::string> texts;
    for (const auto& m : rig.dialogs.messages) texts.push_back(m.caption + ": " + m.text);
    rig.dialogs.messages.clear();
    return texts;
  }
  std::string historyPath() { return rig.path(kFindHistoryFileName); }

  DesktopRig rig;
};

TEST_F(AnalysisFindTest, aConditionMovesTheSelectionAndF3StepsRoundTheEnds) {
  view(countingLog());
  find("MPH >= 30 && MPH < 33 || MPH == 100");
  EXPECT_TRUE(messages().empty());
  EXPECT_EQ(view().selection(), 30);
  EXPECT_EQ(countShown(), "4 matching lines");
  ASSERT_EQ(rig.dialogs.textRequests.size(), 1u);
  EXPECT_EQ(rig.dialogs.textRequests[0].title, "Find");

  f3();
  EXPECT_EQ(view().selection(), 31);
  f3();
  f3();
  EXPECT_EQ(view().selection(), 100);
  // The line comes into the rows.
  EXPECT_LE(view().topLine(), 100);
  EXPECT_GT(view().topLine() + kAnalysisRows, 100);
  EXPECT_TRUE(messages().empty());
  f3();
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "End of File Reached: End of the log reached: going on from its "
                            "beginning"}));
  EXPECT_EQ(view().selection(), 30);
  f3(true);
  EXPECT_EQ(messages(), (std::vector<std::string>{
                            "Start of File Reached: Beginning of the log reached: going on from "
                            "its end"}));
  EXPECT_EQ(view().selection(), 100);
  f3(true);
  EXPECT_EQ(view().selection(), 32);
  // The highlight follows the selection.
  EXPECT_EQ(view().highlightPosition(), 32L * kAnalysisLineSize);
}

TEST_F(AnalysisFindTest, aBadConditionIsNamedWithItsPositionAndChangesNothing) {
  view(countingLog());
  // The text has 12 characters and positions count from 1, so 13 is the place just past its end,
  // where an operand should follow.
  find("MPH >= 30 &&");
  EXPECT_EQ(
      messages(),
      (std::vector<std::string>{"Find: Expected a field name, a number, ! or ( at position 13"}));
  EXPECT_EQ(view().selection(), -1);
  EXPECT_EQ(countShown(), "");
  EXPECT_FALSE(std::filesystem::exists(historyPath()));
  // F3 without a condition asks for one.
  f3();
  // The first request was the box that took the bad condition. A second one shows that F3 had no
  // condition to repeat.
  EXPECT_EQ(rig.dialogs.textRequests.size(), 2u);
  // A well-formed condition without a match is treated differently from a bad one: the count is
  // shown, as 0, while the selection still stays at none.
  find("MPH > 500");
  EXPECT_EQ(messages(), (std::vector<std::string>{"Find: No line matches MPH > 500"}));
  EXPECT_EQ(countShown(), "0 matching lines");
  EXPECT_EQ(view().selection(), -1);
}

TEST_F(AnalysisFindTest, theKeyFAsksAndTheLastConditionsAreOfferedAndKeptApart) {
  view(countingLog({5, 6, 60}));
  rig.dialogs.textAnswers.push_back("mark");
  // The key goes to the scroll bar, so f has to work from there too and not just from the surface.
  QTest::keyClicks(bar(), "f");
  ASSERT_EQ(rig.dialogs.textRequests.size(), 1u);
  EXPECT_EQ(view().selection(), 5);
  // The selected line holds the highlight over its flag; it still counts as a mark line.
  EXPECT_EQ(countShown(), "3 matching lines");
  find("MPH == 7");
  find("mark");
  ASSERT_EQ(rig.dialogs.textRequests.size(), 3u);
  // The choices are those from before this search was remembered: newest first, with the newest
  // also proposed as the text.
  EXPECT_EQ(rig.dialogs.textRequests[2].choices, (std::vector<std::string>{"MPH == 7", "mark"}));
  EXPECT_EQ(rig.dialogs.textRequests[2].proposedText, "MPH == 7");
  EXPECT_EQ(view().selection(), 60);  // from line 7, the next mark line
  // mark was already in the list, so it moves to the front instead of appearing twice.
  EXPECT_EQ(loadFindHistory(historyPath()), (std::vector<std::string>{"mark", "MPH == 7"}));
  EXPECT_EQ(test::readTextFile(historyPath()), "[FIND] mark\r\n[FIND] MPH == 7\r\n");
  // The configuration file keeps its own keys.
  rig.program().saveConfig();
  EXPECT_EQ(rig.configText().find("FIND"), std::string::npos);
}

TEST_F(AnalysisFindTest, theLogGraphShadesEveryStretchAsABand) {
  view(countingLog());
  display().openLogGraph();
  LogGraphWindow& graph = rig.window().logGraphWindow();
  ASSERT_TRUE(graph.exists());
  EXPECT_TRUE(graph.display().bands().empty());
  // The graph is already open here, so the bands have to reach a window that was showing none.
  find("MPH >= 30 && MPH < 40 || MPH >= 110");
  const std::vector<LogGraphBand>& bands = graph.display().bands();
  ASSERT_EQ(bands.size(), 2u);
  EXPECT_EQ(bands[0].first, 30);
  EXPECT_EQ(bands[0].last, 39);
  EXPECT_EQ(bands[1].first, 110);
  EXPECT_EQ(bands[1].last, 119);  // to the log's last line

  graph.surface()->runPendingPaint();
  const QImage image = graph.surface()->snapshot();
  const Rect plot = logGraphPlotArea(kLogGraphArea, graph.display().channels().size());
  const LogGraphView& v = graph.display().view();
  const int width = plot.right - plot.left;
  const int y = plot.top + 3;  // above the highest a curve reaches
  // columnOf gives a column within the plot's width, and plot.left shifts it to a column of the
  // whole image.
  const auto colourAt = [&](long line) {
    const QRgb p = image.pixel(plot.left + v.columnOf(line, width), y);
    return Rgb{static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
               static_cast<uint8_t>(qBlue(p))};
  };
  EXPECT_EQ(colourAt(35), kLogGraphBandColour);
  EXPECT_EQ(colourAt(115), kLogGraphBandColour);
  EXPECT_EQ(colourAt(70), kLogGraphBackground);
}

TEST(FindHistory, keepsTheNewestFewOnceEachAndSkipsWhatIsNoCondition) {
  std::vector<std::string> history;
  for (int i = 0; i < 12; ++i) rememberFindCondition(history, "RPM > " + std::to_string(i));
  rememberFindCondition(history, "RPM > 9");
  rememberFindCondition(history, "");
  // The history file holds one condition per line, so a text with a line break in it would read
  // back as two entries.
  rememberFindCondition(history, "PE\r\n[FIND] x");
  ASSERT_EQ(history.size(), kFindHistorySize);
  EXPECT_EQ(history[0], "RPM > 9");
  EXPECT_EQ(history[1], "RPM > 11");
  // The loop leaves 11 down to 4. Moving 9 to the front gives 9, 11, 10, 8, 7, 6, 5, 4, and
  // nothing drops off the end.
  EXPECT_EQ(history.back(), "RPM > 4");
}

}  // namespace
}  // namespace arv
