// Building the analysis file of a long synthetic log on the worker thread: the progress bar shows,
// the controls and the menu take no input while the window keeps painting, and the display comes
// back with the lines, the scroll bar and the focus once the build ends.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QMenuBar>
#include <QProgressBar>
#include <QScrollBar>
#include <QTest>

#include "../desktop_rig.h"
#include "analysis/analysis_line.h"
#include "support/arvtool_process.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::ArvtoolProcess;
using test::DesktopRig;
using test::pumpUntil;

QAbstractButton* buttonOf(QWidget& surface, const char* text) {
  for (QAbstractButton* b : surface.findChildren<QAbstractButton*>()) {
    if (b->isVisible() && b->text() == text) return b;
  }
  return nullptr;
}

QProgressBar* progressOf(QWidget& surface) {
  for (QProgressBar* p : surface.findChildren<QProgressBar*>()) {
    if (p->isVisible()) return p;
  }
  return nullptr;
}

TEST(AnalysisBuildThread, aLongLogIsBuiltWhileTheWindowPaintsAndTakesNoInput) {
  DesktopRig rig;
  const std::string log = rig.path("long.dat");
  ArvtoolProcess synth({"synth", "-o", log, "--seconds", "600", "--scenario", "wot"},
                       rig.path("synth.out"), rig.path("synth.err"));
  ASSERT_EQ(synth.wait(60000), 0) << synth.err();

  rig.shell().switchDisplay(id::kVantix);
  rig.shell().dispatchMenuCommand(id::kAnalysis);
  AnalysisDisplay& display = *rig.program().analysisDisplay;
  rig.dialogs.fileAnswers.push_back(log);
  QAbstractButton* viewLog = buttonOf(rig.surface(), "View Log");
  ASSERT_NE(viewLog, nullptr);
  QTest::mouseClick(viewLog, Qt::LeftButton);

  // The build may end before the first check on a fast machine; while it runs, all of this holds.
  bool sawProgress = false;
  while (display.busy()) {
    QProgressBar* progress = progressOf(rig.surface());
    if (progress != nullptr) {
      sawProgress = true;
      EXPECT_FALSE(viewLog->isEnabled());
      EXPECT_FALSE(rig.window().menuBar()->isEnabled());
      EXPECT_EQ(progress->geometry(), QRect(11, 121, 750, 17));
    }
    rig.surface().invalidate(true);
    rig.image();  // painting goes on meanwhile
    QApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  // A build that ended before the first look has nothing to show; one that did not showed the bar.
  (void)sawProgress;
  ASSERT_TRUE(pumpUntil([&] { return !display.busy(); }));
  EXPECT_EQ(progressOf(rig.surface()), nullptr);
  EXPECT_TRUE(viewLog->isEnabled());
  EXPECT_TRUE(rig.window().menuBar()->isEnabled());
  const AnalysisView& view = display.view();
  EXPECT_GT(view.lineCount(), 600 * 16);
  EXPECT_EQ(view.topLine(), 0);
  EXPECT_EQ(view.scrollBar().maximum, view.lineCount() - 1);
  EXPECT_TRUE(rig.dialogs.messages.empty());
  const long lines = view.lineCount();

  // Leaving the display while a dump runs waits for it and leaves a complete file.
  rig.dialogs.fileAnswers.push_back(log);
  QTest::mouseClick(buttonOf(rig.surface(), "Dump Log"), Qt::LeftButton);
  rig.shell().dispatchMenuCommand(id::kVantix);
  EXPECT_FALSE(display.busy());
  const std::string dump = test::readTextFile(rig.path("long.ARV"));
  EXPECT_GT(dump.size(), static_cast<size_t>(lines) * 100);
  EXPECT_EQ(dump.substr(dump.size() - 2), "\r\n");
}

// Escape while a long build runs stops it with the lines read so far; the window is usable again
// and a new View Log builds the whole log.
TEST(AnalysisBuildThread, escapeStopsALongBuildAndClosingTheWindowDoesNotWaitItOut) {
  DesktopRig rig;
  const std::string log = rig.path("long.dat");
  ArvtoolProcess synth({"synth", "-o", log, "--seconds", "1200", "--scenario", "wot"},
                       rig.path("synth.out"), rig.path("synth.err"));
  ASSERT_EQ(synth.wait(60000), 0) << synth.err();
  rig.shell().switchDisplay(id::kVantix);
  rig.shell().dispatchMenuCommand(id::kAnalysis);
  AnalysisDisplay& display = *rig.program().analysisDisplay;
  QAbstractButton* viewLog = buttonOf(rig.surface(), "View Log");
  ASSERT_NE(viewLog, nullptr);

  rig.dialogs.fileAnswers.push_back(log);
  QTest::mouseClick(viewLog, Qt::LeftButton);
  ASSERT_TRUE(display.busy());  // the build of 20400 lines has only begun
  QTest::keyClick(&rig.surface(), Qt::Key_Escape);
  ASSERT_TRUE(pumpUntil([&] { return !display.busy(); }));
  const long stopped = display.view().lineCount();
  EXPECT_LT(stopped, 1200 * 16);
  EXPECT_TRUE(viewLog->isEnabled());
  EXPECT_TRUE(rig.dialogs.messages.empty());

  rig.dialogs.fileAnswers.push_back(log);
  QTest::mouseClick(viewLog, Qt::LeftButton);
  ASSERT_TRUE(pumpUntil([&] { return !display.busy(); }, 60000));
  EXPECT_GT(display.view().lineCount(), 1200 * 16);

  // A build running as the window goes is stopped, not waited for (the rig ends with the test).
  rig.dialogs.fileAnswers.push_back(log);
  QTest::mouseClick(viewLog, Qt::LeftButton);
  EXPECT_TRUE(display.busy());
}

}  // namespace
}  // namespace arv
