// The log table window beside the analysis display, driven through the real window: "Table" and
// the key T open it, a click on a cell walks the analysis selection through that cell's lines,
// its choices rebuild the table and are kept in its own file, and the cells are painted in their
// heat-map colours.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>

#include "analysis_desktop.h"
#include "support/analysis_log_fixture.h"

namespace arv {
namespace {

namespace id = menu_id;
using analysis_test::idlePayload;
using analysis_test::LogBytes;
using test::DesktopRig;

constexpr int kFrames = 600;

// Three stretches of 200 lines at 1000, 2000 and 3000 RPM, every tenth line of the middle one
// with acceleration enrichment.
LogBytes steppedLog() {
  LogBytes log;
  for (int n = 0; n < kFrames; ++n) {
    DataFrame p = idlePayload(n / 17);
    p[27] = 255;  // RPM from byte 28, x 25
    p[28] = static_cast<uint8_t>(40 * (1 + n / 200));
    p[31] = 1;
    if (n / 200 == 1 && n % 10 == 0) p[13] = 0x40;  // AE
    log.frame(p);
  }
  return log;
}

class LogTableWindowTest : public ::testing::Test {
 protected:
  LogTableWindowTest() { test::runAnalysisJobsAtOnce(rig); }
  AnalysisDisplay& analysis() { return *rig.program().analysisDisplay; }
  LogTableWindow& table() { return rig.window().logTableWindow(); }
  const LogTable& cells() { return table().display().table(); }

  void viewLog() { test::viewLogInAnalysis(rig, steppedLog()); }
  void typeT() { QTest::keyClick(&rig.surface(), Qt::Key_T); }
  // The cell of a line, and the point at its middle in the window.
  TableCellRef cellOf(long line) {
    const int index = cells().cellOfLine()[static_cast<size_t>(line)];
    return {index / LogTable::columns(), index % LogTable::columns()};
  }
  QPoint pointOf(TableCellRef cell) {
    const int x = kLogTableArea.left + kTableCellWidth * (cell.column + 1) + kTableCellWidth / 2;
    const int y = kLogTableArea.top + kTableHeadingHeight + kTableRowHeight * cell.row + 3;
    return {x, y};
  }
  QComboBox* choice(int index) {
    QList<QComboBox*> lists = table().surface()->findChildren<QComboBox*>();
    return index < lists.size() ? lists[index] : nullptr;
  }
  void choose(int list, int item) {
    QComboBox* box = choice(list);
    ASSERT_NE(box, nullptr);
    box->setCurrentIndex(item);
    Q_EMIT box->activated(item);
  }

  DesktopRig rig;
};

TEST_F(LogTableWindowTest, tableIsOfferedOnlyInTheAnalysisDisplayAndGoesWithIt) {
  EXPECT_TRUE(rig.grey(id::kTable));
  typeT();
  EXPECT_FALSE(table().exists());
  viewLog();
  EXPECT_FALSE(rig.grey(id::kTable));
  rig.shell().dispatchMenuCommand(id::kTable);
  ASSERT_TRUE(table().exists());
  EXPECT_EQ(table().frame()->windowTitle().toStdString(), kLogTableTitle);
  EXPECT_EQ(table().display().lines().count(), kFrames);
  rig.shell().switchDisplay(id::kVantix);
  EXPECT_FALSE(table().exists());
  EXPECT_TRUE(rig.grey(id::kTable));
  typeT();
  EXPECT_FALSE(table().exists());
}

// After View Log the focus is on one of the display's controls, and a control's keys do not
// travel on to the window: T and G must still open their windows from each of them.
TEST_F(LogTableWindowTest, theKeysTAndGOpenTheirWindowsWhicheverControlHasTheFocus) {
  rig.window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.window()));
  viewLog();
  QList<QWidget*> controls;
  for (QAbstractButton* b : rig.surface().findChildren<QAbstractButton*>()) controls.append(b);
  for (QScrollBar* b : rig.surface().findChildren<QScrollBar*>()) controls.append(b);
  LogGraphWindow& graph = rig.window().logGraphWindow();
  int tried = 0;
  for (QWidget* control : controls) {
    if (!control->isVisible()) continue;
    const std::string name =
        control->objectName().toStdString() + " " + control->metaObject()->className();
    control->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), control) << name;
    QTest::keyClick(control, Qt::Key_T);
    EXPECT_TRUE(table().exists()) << name;
    table().close();
    control->setFocus();
    QTest::keyClick(control, Qt::Key_G);
    EXPECT_TRUE(graph.exists()) << name;
    graph.close();
    ++tried;
  }
  EXPECT_GE(tried, 7);  // View Log, Dump Log, two boxes, 1/4 Mile, Find Mark, Find..., the bar
}

TEST_F(LogTableWindowTest, aClickOnACellWalksTheSelectionThroughItsLines) {
  viewLog();
  typeT();
  ASSERT_TRUE(table().exists());
  const TableCellRef middle = cellOf(300);
  EXPECT_EQ(cells().rpmAt(middle.row), 2000);
  EXPECT_EQ(cells().cell(middle.row, middle.column).count, 200);
  analysis().selectFromLogGraph(50);
  long last = 50;
  for (int i = 0; i < 3; ++i) {
    QTest::mouseClick(table().surface(), Qt::LeftButton, {}, pointOf(middle));
    const long picked = analysis().view().selection();
    EXPECT_EQ(picked, i == 0 ? 200 : last + 1);
    EXPECT_EQ(cellOf(picked), middle);
    last = picked;
  }
  // The browser shows the picked line highlighted.
  char flag = 0;
  analysis().view().file()->read(last * kAnalysisLineSize, &flag, 1);
  EXPECT_EQ(flag, static_cast<char>(LineFlag::Highlight));
  // A blank cell picks nothing.
  QTest::mouseClick(table().surface(), Qt::LeftButton, {}, pointOf({0, 13}));
  EXPECT_EQ(analysis().view().selection(), last);
}

TEST_F(LogTableWindowTest, choicesRebuildTheTableAndAreKeptInItsOwnFile) {
  viewLog();
  typeT();
  ASSERT_TRUE(table().exists());
  const TableCellRef middle = cellOf(300);
  choose(1, static_cast<int>(TableStat::Count));
  EXPECT_EQ(cells().value(middle.row, middle.column), 200.0);
  // Leaving out the enrichment lines and the 34 after each empties the middle stretch.
  QList<QAbstractButton*> boxes = table().surface()->findChildren<QAbstractButton*>();
  QAbstractButton* noEnrichment = nullptr;
  for (QAbstractButton* b : boxes) {
    if (b->text() == "No AE/DE") noEnrichment = b;
  }
  ASSERT_NE(noEnrichment, nullptr);
  QTest::mouseClick(noEnrichment, Qt::LeftButton);
  EXPECT_EQ(cells().cell(middle.row, middle.column).count, 0);
  EXPECT_EQ(cells().value(cellOf(100).row, cellOf(100).column), 200.0);
  // A minimum count above the stretch's lines leaves every cell blank.
  QList<QLineEdit*> edits = table().surface()->findChildren<QLineEdit*>();
  ASSERT_EQ(edits.size(), 4);
  edits[3]->setText("201");
  EXPECT_FALSE(cells().valueRange().has_value());
  edits[3]->setText("3");
  table().frame()->move(23, 29);
  rig.shell().switchDisplay(id::kVantix);

  const TableState kept = loadTableState(rig.path(kTableStateFileName));
  EXPECT_EQ(kept.options.stat, TableStat::Count);
  EXPECT_TRUE(kept.options.noEnrichment);
  EXPECT_EQ(kept.options.minCount, 3);
  EXPECT_EQ(kept.xPos, table().state().xPos);
  EXPECT_EQ(rig.configText().find("[STAT]"), std::string::npos);
  EXPECT_EQ(rig.configText().find("[MINCOUNT]"), std::string::npos);
}

TEST_F(LogTableWindowTest, startAndEndTakeTheSelectedLinesAsTheRange) {
  viewLog();
  typeT();
  ASSERT_TRUE(table().exists());
  auto press = [&](const char* text) {
    for (QAbstractButton* b : table().surface()->findChildren<QAbstractButton*>()) {
      if (b->text() == text) QTest::mouseClick(b, Qt::LeftButton);
    }
  };
  const TableCellRef middle = cellOf(300);
  const TableCellRef first = cellOf(100);
  analysis().selectFromLogGraph(260);
  press("End");
  EXPECT_EQ(cells().cell(middle.row, middle.column).count, 200);  // one end only: the whole log
  analysis().selectFromLogGraph(250);
  press("Start");
  EXPECT_EQ(cells().cell(middle.row, middle.column).count, 11);
  EXPECT_EQ(cells().cell(first.row, first.column).count, 0);
  press("Range");  // unticked: the whole log again
  EXPECT_EQ(cells().cell(middle.row, middle.column).count, 200);
}

TEST_F(LogTableWindowTest, cellsArePaintedInTheirHeatColours) {
  viewLog();
  typeT();
  ASSERT_TRUE(table().exists());
  choose(0, *tableChannelNamed("RPM"));
  ASSERT_EQ(cells().options().channel, *tableChannelNamed("RPM"));
  table().surface()->runPendingPaint();
  const QImage image = table().surface()->snapshot();
  for (long line : {100L, 300L, 500L}) {
    const TableCellRef cell = cellOf(line);
    const QPoint at = pointOf(cell) + QPoint(-kTableCellWidth / 2 + 3, 0);
    const Rgb want = tableHeatColour(cells(), *cells().value(cell.row, cell.column));
    const QColor got = image.pixelColor(at);
    EXPECT_EQ((Rgb{static_cast<uint8_t>(got.red()), static_cast<uint8_t>(got.green()),
                   static_cast<uint8_t>(got.blue())}),
              want)
        << line;
  }
  // The least value is blue, the greatest red: they differ.
  EXPECT_NE(tableHeatColour(cells(), 1000), tableHeatColour(cells(), 3000));
}

}  // namespace
}  // namespace arv
