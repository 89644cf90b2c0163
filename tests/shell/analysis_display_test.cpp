// The log analysis display in the desktop program, driven through its real controls: the switch
// steps into and out of it, viewing a log, scrolling by keys, wheel and bar, selecting with the
// highlight written into the file and put back, "Find Mark", the quarter-mile graph window with
// its cursor and its scroll bar in step, the rebuild after a units change, and "Dump Log".
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <set>

#include "analysis/analysis_line.h"
#include "analysis_desktop.h"
#include "displays/analysis/analysis_drawing.h"
#include "displays/analysis/analysis_geometry.h"
#include "shell/quarter_mile_results_actions.h"
#include "support/analysis_log_fixture.h"
#include "support/test_files.h"

namespace arv {
namespace {

namespace id = menu_id;
using analysis_test::idlePayload;
using analysis_test::LogBytes;
using test::DesktopRig;
using test::pixelAt;
using test::readTextFile;

// One fixed time for the mark and time records, so the logs come out the same on each run.
constexpr LocalTime kWhen{2024, 5, 17, 14, 3, 9};

// `frames` frames, 17 to a second of run time, the speed-sensor count climbing 6 pulses a frame
// (a launch), with mark records and time records before the lines given.
LogBytes launchLog(int frames, const std::set<int>& marks = {}, const std::set<int>& times = {}) {
  LogBytes log;
  int count = 0;
  for (int n = 0; n < frames; ++n) {
    if (marks.count(n)) log.markRecord(n, kWhen);
    if (times.count(n)) log.timeRecord(kWhen);
    // Whole-number division gives the second: frames 0 to 16 are second 0, frame 17 starts second
    // 1 and frame 34 second 2. The row shades the tests expect follow from this.
    DataFrame p = idlePayload(n / 17);
    p[166] = static_cast<uint8_t>(count);
    // Capped at 200 so that a long log cannot overflow the byte; the engine speed below stays
    // between 20 and 219 for the same reason.
    p[52] = static_cast<uint8_t>(std::min(n, 200));  // vehicle speed
    p[58] = static_cast<uint8_t>(20 + n % 200);      // engine speed
    p[30] = 160;                                     // coolant temperature
    log.frame(p);
    // The count wraps at 255 and so stays within a byte: frame 42 carries 252, and frame 43
    // carries (252 + 6) % 255 = 3.
    count = (count + 6) % 255;
  }
  return log;
}

// A y coordinate eight pixels below the top of row i. Rows are counted from the top of the visible
// table, so row and line numbers agree only while the top line is 0.
int rowY(int i) { return kAnalysisRowsTop + kAnalysisRowHeight * i + 8; }

// Each test gets its own rig with the analysis jobs run on the calling thread, so a click on a
// button has done its whole work by the time it returns and the next line can check the result.
class AnalysisDisplayTest : public ::testing::Test {
 protected:
  AnalysisDisplayTest() {
    test::runAnalysisJobsAtOnce(rig);
    // The focus moves are checked, and only the active window has a focus widget.
    rig.window().activateWindow();
    // An expectation and not an assertion, because the ASSERT macros return from the function and
    // cannot be used in a constructor.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&rig.window()));
  }

  AnalysisDisplay& display() { return *rig.program().analysisDisplay; }
  AnalysisView& view() { return display().view(); }
  QuarterMileWindow& graph() { return rig.window().quarterMileWindow(); }

  // Finds a button by its caption among the visible ones, so a hidden button gives null just as a
  // missing one does. The test of switching out relies on that.
  QAbstractButton* button(const char* text) {
    for (QAbstractButton* b : rig.surface().findChildren<QAbstractButton*>()) {
      if (b->isVisible() && b->text() == text) return b;
    }
    return nullptr;
  }
  // Searches the main window's surface only. The graph window has a scroll bar of its own, which
  // its test looks up from the graph's surface.
  QScrollBar* bar() {
    for (QScrollBar* b : rig.surface().findChildren<QScrollBar*>()) {
      if (b->isVisible()) return b;
    }
    return nullptr;
  }
  void click(const char* text) {
    QAbstractButton* b = button(text);
    // A failed assertion leaves this helper but not the test that called it; the test goes on with
    // its next line.
    ASSERT_NE(b, nullptr) << text;
    QTest::mouseClick(b, Qt::LeftButton);
  }
  std::string writeLog(const LogBytes& log, const std::string& name = "run.dat") {
    const std::string path = rig.path(name);
    EXPECT_TRUE(log.writeTo(path));
    return path;
  }
  // The file answer must be queued before the click, since the file dialog is asked for, and
  // answered, inside it.
  void enterAndView(const LogBytes& log, const std::string& name = "run.dat") {
    rig.shell().dispatchMenuCommand(id::kAnalysis);
    rig.dialogs.fileAnswers.push_back(writeLog(log, name));
    click("View Log");
  }
  // The flag is the first byte of a line, and line n starts at n * kAnalysisLineSize. It is read
  // from the file behind the view, so the tests see what the highlight has really written there:
  // '1' on a marked line, '9' on the highlighted one.
  char flagOf(long line) {
    char flag = 0;
    view().file()->read(line * kAnalysisLineSize, &flag, 1);
    return flag;
  }
  // The whole line with its flag byte, so the offsets the tests pass to substr count from the
  // flag.
  std::string lineText(long line) {
    std::string text(kAnalysisLineSize, ' ');
    view().file()->read(line * kAnalysisLineSize, text.data(), text.size());
    return text;
  }
  void clickRow(int row) {
    QTest::mouseClick(&rig.surface(), Qt::LeftButton, {}, {100, rowY(row)});
  }
  // A delta of 120 is one notch of a usual wheel, positive for turning it up. sendEvent delivers
  // at once, so the event can live on the stack.
  void wheel(QWidget& target, int delta) {
    const QPointF at(100, 200);
    QWheelEvent event(at, target.mapToGlobal(at), {}, {0, delta}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&target, &event);
  }
  // Hands over the messages shown so far and clears them, so each call sees just those that came
  // since the last one. A bare call throws them away.
  std::vector<std::string> messages() {
    std::vector<std::string> texts;
    for (const auto& m : rig.dialogs.messages) texts.push_back(m.caption + ": " + m.text);
    rig.dialogs.messages.clear();
    return texts;
  }

  DesktopRig rig;
};

TEST_F(AnalysisDisplayTest, switchingInReleasesTheLiveSideAndSwitchingOutBringsItBack) {
  // The malfunction window is opened first, so that the test can see it go when the analysis
  // display comes up and return when it is left.
  rig.shell().dispatchMenuCommand(id::kMalfCodes);
  ASSERT_TRUE(rig.window().malfunctionWindow().exists());
  EXPECT_FALSE(rig.grey(id::kAnalysis));

  rig.window().menu().action(id::kAnalysis)->trigger();
  Program& p = rig.program();
  EXPECT_EQ(p.state.displayMode.load(), DisplayMode::Analysis);
  // The hold lasts as long as the analysis display is up. Were it not released on the way out, the
  // live display's owner would stay parked.
  EXPECT_TRUE(p.displayRequests().held());
  EXPECT_EQ(p.source.mode(), SourceMode::Analysis);
  EXPECT_FALSE(rig.window().malfunctionWindow().exists());
  for (int item : {id::kMalfCodes, id::kBankSelect, id::kAnalysis}) EXPECT_TRUE(rig.grey(item));
  for (int item : {id::kVantix, id::kTripInfo, id::kDiagnostic}) EXPECT_FALSE(rig.grey(item));

  struct Place {
    const char* text;
    QRect rect;
  };
  for (const Place& c :
       {Place{"View Log", {45, 30, 80, 30}}, Place{"Dump Log", {155, 30, 80, 30}},
        Place{"Single Header", {243, 30, 120, 18}}, Place{"Create .csv", {243, 46, 120, 18}},
        Place{"1/4 Mile", {485, 30, 80, 30}}, Place{"Find Mark", {595, 30, 80, 30}}}) {
    // Asserted before the geometry is read, as the lookup gives null for a missing button.
    ASSERT_NE(button(c.text), nullptr) << c.text;
    EXPECT_EQ(button(c.text)->geometry(), c.rect) << c.text;
  }
  ASSERT_NE(bar(), nullptr);
  EXPECT_EQ(bar()->geometry(), QRect(774, 104, 18, 443));
  EXPECT_TRUE(button("View Log")->hasFocus());
  const QImage image = rig.image();
  EXPECT_TRUE(
      test::showsText(image, 320, 6, "Data Analysis", FontId::Title, HorizontalAlign::Left));

  rig.shell().dispatchMenuCommand(id::kVantix);
  EXPECT_EQ(p.state.displayMode.load(), DisplayMode::Main);
  EXPECT_FALSE(p.displayRequests().held());
  EXPECT_EQ(p.source.mode(), SourceMode::Live);
  EXPECT_EQ(button("View Log"), nullptr);
  EXPECT_TRUE(rig.window().malfunctionWindow().exists());  // it was open: it comes back
  EXPECT_FALSE(rig.grey(id::kAnalysis));
}

// The display closes its file when another is chosen: coming back, the empty table has a bar at
// rest, and the next log scrolls from its top.
TEST_F(AnalysisDisplayTest, afterEndAndASwitchAwayAndBackTheBarStartsAfresh) {
  enterAndView(launchLog(3000));
  QTest::keyClick(bar(), Qt::Key_End);
  // The table shows 26 rows, so the last possible top line is 3000 - 26 = 2974, which leaves the
  // bar far from its start before the switch.
  EXPECT_EQ(view().topLine(), 3000 - 26);
  rig.shell().dispatchMenuCommand(id::kVantix);
  rig.shell().dispatchMenuCommand(id::kAnalysis);
  ASSERT_NE(bar(), nullptr);
  EXPECT_EQ(bar()->value(), 0);
  EXPECT_EQ(bar()->maximum(), 0);
  EXPECT_EQ(view().scrollBar().position, 0);
  // The log is already in the scratch folder, so its path is queued by hand and no second copy is
  // written.
  rig.dialogs.fileAnswers.push_back(rig.path("run.dat"));
  click("View Log");
  EXPECT_EQ(bar()->value(), 0);
  QTest::keyClick(bar(), Qt::Key_PageDown);
  EXPECT_EQ(view().topLine(), 26);
  EXPECT_EQ(bar()->value(), 26);
}

TEST_F(AnalysisDisplayTest, viewingALogShowsItsRowsAndKeysWheelAndBarScrollThem) {
  // Set before the dialog is asked for, so that the request can be checked for the remembered
  // folder and name. Viewing the log then replaces the name with that of the chosen file.
  rig.program().settings.analysisPath = "/start/";
  rig.program().settings.analysisName = "last.dat";
  enterAndView(launchLog(100));
  ASSERT_EQ(rig.dialogs.fileRequests.size(), 1u);
  const FileDialogRequest& asked = rig.dialogs.fileRequests[0];
  EXPECT_EQ(asked.title, "Select Data Log File to Analyze");
  EXPECT_EQ(asked.filters, (std::vector<std::pair<std::string, std::string>>{
                               {"DataLogs (*.dat)", "*.dat"}, {"All (*.*)", "*.*"}}));
  EXPECT_EQ(asked.startFolder, "/start/");
  EXPECT_EQ(asked.proposedName, "last.dat");
  EXPECT_TRUE(asked.mustExist);
  EXPECT_EQ(view().lineCount(), 100);
  EXPECT_EQ(rig.program().settings.analysisName, "run.dat");
  EXPECT_TRUE(bar()->hasFocus());
  QImage image = rig.image();
  EXPECT_TRUE(test::showsText(image, 20, 8, "run.dat", FontId::Fixed, HorizontalAlign::Left));
  EXPECT_EQ(pixelAt(image, 5, rowY(0)), (Rgb{240, 240, 240}));   // second 0: even
  EXPECT_EQ(pixelAt(image, 5, rowY(17)), (Rgb{220, 220, 220}));  // second 1: odd

  // A key, the widget it is sent to, and the top line expected after it. The steps build on one
  // another: 0 + 26 = 26, then 27, End at 100 - 26 = 74, 74 - 26 = 48, 47, 0, 74, and a last Down
  // that stays at 74 because the table is at its end.
  struct Move {
    Qt::Key key;
    QWidget* target;
    long top;
  };
  QWidget* surface = &rig.surface();
  for (const Move& m : {Move{Qt::Key_PageDown, bar(), 26}, Move{Qt::Key_Down, bar(), 27},
                        Move{Qt::Key_End, bar(), 74}, Move{Qt::Key_PageUp, surface, 48},
                        Move{Qt::Key_Up, surface, 47}, Move{Qt::Key_Home, surface, 0},
                        Move{Qt::Key_End, surface, 74}, Move{Qt::Key_Down, surface, 74}}) {
    m.target->setFocus();
    QTest::keyClick(m.target, m.key);
    EXPECT_EQ(view().topLine(), m.top) << m.key;
    // The bar has to follow even when the key went to the surface, so both are compared after each
    // step.
    EXPECT_EQ(bar()->value(), m.top) << m.key;
  }
  wheel(*surface, 120);
  // One notch moves one line: 74 to 73, and back with the opposite delta.
  EXPECT_EQ(view().topLine(), 73);
  wheel(*surface, -120);
  EXPECT_EQ(view().topLine(), 74);

  // Dragging the thumb.
  bar()->setSliderDown(true);
  // While the slider counts as down, Qt treats the new position as a drag by the user, which is
  // another way into the display than setting a value.
  bar()->setSliderPosition(30);
  bar()->setSliderDown(false);
  EXPECT_EQ(view().topLine(), 30);
  image = rig.image();
  EXPECT_EQ(pixelAt(image, 5, rowY(0)), (Rgb{220, 220, 220}));  // line 30: second 1
  EXPECT_EQ(pixelAt(image, 5, rowY(4)), (Rgb{240, 240, 240}));  // line 34: second 2
}

// The rows as a fresh paint of the whole display draws them, on a blank image.
QImage freshRows(AnalysisView& view) {
  QImage image(800, 560, QImage::Format_RGB32);
  image.fill(QColor(kPanelGrey.r, kPanelGrey.g, kPanelGrey.b));
  {
    // The inner block destroys the canvas before the image is copied, so all drawing is over by
    // then.
    const QtFontSet fonts;
    QtCanvas canvas(image, fonts);
    // The picture is taken from the same view the window shows, so a difference can only come from
    // how the window redrew its rows.
    drawAnalysisView(canvas, analysisPictureOf(view));
  }
  const Rect& r = kAnalysisRowsArea;
  // Cut to the rows alone: the buttons are widgets of the window and would not appear on this
  // image.
  return image.copy(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

QImage rowsOf(const QImage& image) {
  const Rect& r = kAnalysisRowsArea;
  return image.copy(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Rows redrawn over what stood there before (other text, other shades, the highlight) show
// exactly what a fresh paint shows, and scrolling away and back gives the first picture again.
TEST_F(AnalysisDisplayTest, redrawnRowsAreThoseAFreshPaintDraws) {
  enterAndView(launchLog(100, {3, 40}));
  const QImage first = rig.image();
  EXPECT_EQ(rowsOf(first), freshRows(view()));
  QWidget* surface = &rig.surface();
  for (Qt::Key key : {Qt::Key_PageDown, Qt::Key_Down, Qt::Key_End, Qt::Key_Up, Qt::Key_PageUp}) {
    QTest::keyClick(surface, key);
    EXPECT_EQ(rowsOf(rig.image()), freshRows(view())) << key;
  }
  QTest::keyClick(surface, Qt::Key_Home);
  EXPECT_EQ(rowsOf(rig.image()), rowsOf(first));
  clickRow(2);  // the highlight on a row of another shade, then moved on
  EXPECT_EQ(rowsOf(rig.image()), freshRows(view()));
  clickRow(20);
  EXPECT_EQ(rowsOf(rig.image()), freshRows(view()));
  QTest::keyClick(surface, Qt::Key_PageDown);
  QTest::keyClick(surface, Qt::Key_PageUp);
  EXPECT_EQ(rowsOf(rig.image()), freshRows(view()));
}

TEST_F(AnalysisDisplayTest, aClickHighlightsItsLineAndTheNextClickPutsTheFlagBack) {
  enterAndView(launchLog(60, {3}));
  ASSERT_EQ(flagOf(3), '1');
  // The click writes '9' over the mark's '1'. The old flag has to be remembered, as the file no
  // longer holds it until the next click puts it back.
  clickRow(3);
  EXPECT_EQ(view().selection(), 3);
  EXPECT_EQ(flagOf(3), '9');
  EXPECT_EQ(pixelAt(rig.image(), 5, rowY(3)), (Rgb{103, 103, 245}));
  clickRow(5);
  EXPECT_EQ(view().selection(), 5);
  EXPECT_EQ(flagOf(3), '1');
  EXPECT_EQ(flagOf(5), '9');
  const QImage image = rig.image();
  EXPECT_EQ(pixelAt(image, 5, rowY(3)), (Rgb{245, 247, 113}));
  EXPECT_EQ(pixelAt(image, 5, rowY(5)), (Rgb{103, 103, 245}));
  // A press and a release far apart is no click.
  QTest::mousePress(&rig.surface(), Qt::LeftButton, {}, {100, rowY(8)});
  QTest::mouseRelease(&rig.surface(), Qt::LeftButton, {}, {100, rowY(9)});
  EXPECT_EQ(view().selection(), 5);
}

TEST_F(AnalysisDisplayTest, findMarkGoesToEachMarkedLineAndThenReportsTheEnd) {
  rig.shell().dispatchMenuCommand(id::kAnalysis);
  // With no log open the search has nothing to read, so the user gets a message.
  click("Find Mark");
  EXPECT_EQ(messages(), std::vector<std::string>{"No Data Log Opened: Please open a data log..."});
  rig.dialogs.fileAnswers.push_back(writeLog(launchLog(120, {40}, {70})));
  click("View Log");
  click("Find Mark");
  // The line found becomes the top line. The log has 120 lines, so tops up to 94 are possible and
  // both stops can be reached.
  EXPECT_EQ(view().topLine(), 40);
  EXPECT_EQ(pixelAt(rig.image(), 5, rowY(0)), (Rgb{245, 247, 113}));
  click("Find Mark");
  EXPECT_EQ(view().topLine(), 70);
  // A time record stops the search as a mark does, but its line has a colour of its own.
  EXPECT_EQ(pixelAt(rig.image(), 5, rowY(0)), (Rgb{103, 245, 103}));
  EXPECT_TRUE(messages().empty());
  click("Find Mark");
  // A search that finds nothing leaves the table where it was.
  EXPECT_EQ(view().topLine(), 70);
  EXPECT_EQ(messages(),
            std::vector<std::string>{
                "End of File Reached: Hit the Home key to start over at the beginning"});
}

TEST_F(AnalysisDisplayTest, aDoubleClickOpensTheGraphAtItsLineAndTheTwoScrollBarsMoveTogether) {
  enterAndView(launchLog(200));
  EXPECT_FALSE(graph().exists());
  QTest::mouseDClick(&rig.surface(), Qt::LeftButton, {}, {100, rowY(2)});
  ASSERT_TRUE(graph().exists());
  EXPECT_EQ(graph().frame()->windowTitle().toStdString(), "1/4 Mile Graph");
  EXPECT_EQ(view().selection(), 2);
  EXPECT_EQ(view().topLine(), 2);
  EXPECT_EQ(flagOf(2), '9');
  ScrollBarControl& graphBar = *graph().scrollBar();
  EXPECT_EQ(graphBar.position(), 2);
  // The graph can start at the last line, 199, whereas End in the table would stop at 200 - 26 =
  // 174.
  EXPECT_EQ(graphBar.maximum(), 199);
  EXPECT_GT(view().quarterMile().sixtyFoot, 0);

  // The waiting paint is carried out first; otherwise the snapshot could be taken before the graph
  // is drawn.
  graph().surface()->runPendingPaint();
  QImage picture = graph().surface()->snapshot();
  EXPECT_TRUE(
      test::showsText(picture, 331, 6, "Performance", FontId::Title, HorizontalAlign::Left));
  EXPECT_TRUE(
      test::showsText(picture, 171, 40, "0-60 mph:", FontId::System, HorizontalAlign::Left));
  EXPECT_TRUE(test::showsText(picture, 20, 30, "TPS%", FontId::System, HorizontalAlign::Left,
                              Rgb{240, 10, 240}));

  // Keys of the graph window, then its own bar, then the main bar.
  QTest::keyClick(graph().surface(), Qt::Key_Right);
  EXPECT_EQ(view().topLine(), 3);
  EXPECT_EQ(bar()->value(), 3);
  EXPECT_EQ(graphBar.position(), 3);
  auto* graphWidget = graph().surface()->findChild<QScrollBar*>();
  ASSERT_NE(graphWidget, nullptr);
  // A page is 26 lines here as in the table: 3 + 26 = 29.
  graphWidget->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(view().topLine(), 29);
  EXPECT_EQ(bar()->value(), 29);
  graphWidget->setSliderDown(true);
  graphWidget->setSliderPosition(50);
  graphWidget->setSliderDown(false);
  EXPECT_EQ(view().topLine(), 50);
  EXPECT_EQ(bar()->value(), 50);
  // Now the other way round: a key on the main bar has to move the graph's bar too, from 50 to 49.
  QTest::keyClick(bar(), Qt::Key_Up);
  EXPECT_EQ(graphBar.position(), 49);
  wheel(*graph().surface(), -120);
  EXPECT_EQ(view().topLine(), 50);

  // The user's close; the next "1/4 Mile" opens it again where it was.
  const QPoint place = graph().frame()->pos();
  graph().frame()->close();
  // Closing the frame must reach the view as well, so both the window and the view's own open
  // state are checked.
  EXPECT_FALSE(graph().exists());
  EXPECT_FALSE(view().graphOpen());
  click("1/4 Mile");
  ASSERT_TRUE(graph().exists());
  EXPECT_EQ(graph().frame()->pos(), place);
}

TEST_F(AnalysisDisplayTest, draggingTheCursorInvertsItsColumnAndShowsTheLineUnderIt) {
  enterAndView(launchLog(200));
  click("1/4 Mile");
  ASSERT_TRUE(graph().exists());
  SurfaceWidget& surface = *graph().surface();
  surface.runPendingPaint();
  QImage before = surface.snapshot();
  // Plot background inverted at the cursor column only.
  EXPECT_EQ(pixelAt(before, 122, 130), (Rgb{35, 35, 35}));
  // The plain background is 220 in each channel, and its inverse is 255 - 220 = 35, the value
  // found at the cursor's column 122.
  EXPECT_EQ(pixelAt(before, 300, 130), (Rgb{220, 220, 220}));

  // Sends a move with the buttons given by the caller, so the same helper serves for hovering and
  // for dragging.
  auto move = [&surface](int x, Qt::MouseButtons buttons) {
    QMouseEvent event(QEvent::MouseMove, QPointF(x, 130), surface.mapToGlobal(QPointF(x, 130)),
                      Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(&surface, &event);
  };
  // One pixel beside the cursor is near enough to take hold of it, and the pointer's shape shows
  // that before a button is pressed.
  move(123, Qt::NoButton);
  EXPECT_EQ(surface.cursor().shape(), Qt::SizeHorCursor);
  QTest::mousePress(&surface, Qt::LeftButton, {}, {123, 130});
  move(300, Qt::LeftButton);
  QTest::mouseRelease(&surface, Qt::LeftButton, {}, {300, 130});
  // The cursor lands on the pointer's own column: the one pixel between the press at 123 and the
  // cursor at 122 is not carried along.
  EXPECT_EQ(rig.program().quarterMileDisplay->cursorX(), 300);
  const QImage after = surface.snapshot();
  // The column the cursor left must have its plain background back.
  EXPECT_EQ(pixelAt(after, 122, 130), (Rgb{220, 220, 220}));
  EXPECT_EQ(pixelAt(after, 300, 130), (Rgb{35, 35, 35}));
  // The readout: the run time of line (300 - 111) / 3 = 63 from the start line 0.
  EXPECT_TRUE(test::showsText(after, 734, 90, lineText(63).substr(12, 7), FontId::System,
                              HorizontalAlign::Right));
}

// The labels stand above their ticks and left of the plot; neither covers a tick nor the plot's
// left edge.
TEST_F(AnalysisDisplayTest, theGraphsAxisTicksShowAndThePlotsLeftEdgeIsUnbroken) {
  enterAndView(launchLog(200));
  click("1/4 Mile");
  ASSERT_TRUE(graph().exists());
  graph().surface()->runPendingPaint();
  const QImage picture = graph().surface()->snapshot();
  // Each pixel row of the edge is checked, since a label drawn too wide would break it over just a
  // few rows.
  for (int y = 121; y <= 505; ++y) EXPECT_EQ(pixelAt(picture, 110, y), kTextBlack) << "y " << y;
  struct Axis {
    int tickX;  // a pixel inside the 4-pixel tick
    Rgb colour;
    int ticks;
    double spacing;
  };
  for (const Axis& a : {Axis{107, {10, 10, 240}, 17, 24}, Axis{79, {10, 112, 10}, 7, 60},
                        Axis{48, {240, 10, 10}, 11, 38.2}, Axis{23, {240, 10, 240}, 11, 38.2}}) {
    for (int i = 0; i < a.ticks; ++i) {
      // Ticks are counted upwards from y 503. The offset is cut to whole pixels after the
      // multiplication, so a spacing of 38.2 gives 465 for tick 1, 427 for tick 2 and 121 for tick
      // 10, and the lost fractions do not add up.
      const int y = 503 - static_cast<int>(a.spacing * i);
      EXPECT_EQ(pixelAt(picture, a.tickX, y), a.colour) << "tick " << i << " at x " << a.tickX;
    }
  }
}

TEST_F(AnalysisDisplayTest, theQuarterMileResultsAreCopiedAndSavedAsTextOrCsv) {
  enterAndView(launchLog(200));
  click("1/4 Mile");
  ASSERT_TRUE(graph().exists());
  QList<QAction*> actions = graph().frame()->actions();
  ASSERT_EQ(actions.size(), 2);
  EXPECT_EQ(actions[0]->text().toStdString(), kCopyResultsText);
  EXPECT_EQ(actions[1]->text().toStdString(), kSaveResultsText);
  // With this policy Qt builds the context menu from the frame's own actions, so the two checked
  // above are what a right click offers.
  EXPECT_EQ(graph().frame()->contextMenuPolicy(), Qt::ActionsContextMenu);

  actions[0]->trigger();
  const std::string copied = QGuiApplication::clipboard()->text().toStdString();
  // rfind with position 0 can only match at the very start, so this asks whether the text begins
  // with the line.
  EXPECT_EQ(copied.rfind("1/4 Mile: run.dat, start at 0:00:00\r\n", 0), 0u) << copied;
  EXPECT_NE(copied.find("1/4 mile    "), std::string::npos) << copied;
  EXPECT_NE(copied.find(" mph\r\n"), std::string::npos) << copied;

  // The same action writes both forms; the extension of the chosen name decides which, .csv here
  // and .txt below.
  rig.dialogs.fileAnswers.push_back(rig.path("pass.csv"));
  actions[1]->trigger();
  const std::string csv = test::readTextFile(rig.path("pass.csv"));
  EXPECT_EQ(csv.rfind("log,start,zero_to_sixty_s,", 0), 0u) << csv;
  EXPECT_NE(csv.find("\r\n\"run.dat\",0:00:00,"), std::string::npos) << csv;
  rig.dialogs.fileAnswers.push_back(rig.path("pass.txt"));
  actions[1]->trigger();
  // The text file holds just what was copied to the clipboard, so the two cannot drift apart.
  EXPECT_EQ(test::readTextFile(rig.path("pass.txt")), copied);
  // A folder that is not there: the user is told why, nothing is written.
  const size_t told = rig.dialogs.messages.size();
  rig.dialogs.fileAnswers.push_back(rig.path("missing/pass.txt"));
  actions[1]->trigger();
  ASSERT_EQ(rig.dialogs.messages.size(), told + 1);
  EXPECT_NE(rig.dialogs.messages.back().text.find("No such file"), std::string::npos);
}

TEST_F(AnalysisDisplayTest, aUnitsChangeRebuildsTheLinesAndKeepsTheHighlight) {
  enterAndView(launchLog(60));
  clickRow(4);
  // Taken before the change, so that the rebuilt line can be compared with it both ways.
  const std::string before = lineText(10);
  Settings& settings = rig.program().settings;
  settings.temperScale = 1;
  settings.kphOrMph = 1;
  rig.shell().rebuildAnalysisAfterSettingsChange();
  EXPECT_NE(lineText(10), before);
  EXPECT_EQ(flagOf(4), '9');
  EXPECT_EQ(view().selection(), 4);
  EXPECT_NE(view().header2().find("KPH"), std::string::npos);

  // The flag the dialogs set takes the same way through the next paint.
  settings.temperScale = 0;
  rig.program().state.settingsChanged.store(true);
  rig.surface().invalidate(true);
  rig.image();
  test::pumpFor(50);
  // Only the coolant field is compared: the speed is still in KPH, so the line as a whole differs
  // from the first one.
  EXPECT_EQ(lineText(10).substr(37, 4), before.substr(37, 4));  // coolant back in °F
  EXPECT_EQ(flagOf(4), '9');
}

TEST_F(AnalysisDisplayTest, aRebuildReopensTheGraphAndAnotherLogClosesIt) {
  enterAndView(launchLog(120));
  clickRow(6);
  click("1/4 Mile");
  ASSERT_TRUE(graph().exists());
  // The graph opens at the highlighted line, 6, and this is the place the rebuild has to bring
  // back.
  EXPECT_EQ(view().topLine(), 6);
  rig.program().settings.kphOrMph = 1;
  rig.shell().rebuildAnalysisAfterSettingsChange();
  ASSERT_TRUE(graph().exists());
  EXPECT_EQ(view().topLine(), 6);
  EXPECT_EQ(graph().scrollBar()->position(), 6);
  graph().surface()->runPendingPaint();
  EXPECT_TRUE(test::showsText(graph().surface()->snapshot(), 20, 70, "KPH", FontId::System,
                              HorizontalAlign::Left, Rgb{10, 112, 10}));

  rig.dialogs.fileAnswers.push_back(writeLog(launchLog(50), "other.dat"));
  click("View Log");
  EXPECT_FALSE(graph().exists());
  // A selection of -1 means no line. Neither the highlight nor the graph is carried over to
  // another log, whose lines have nothing to do with the old ones.
  EXPECT_EQ(view().selection(), -1);
  EXPECT_EQ(view().lineCount(), 50);
}

TEST_F(AnalysisDisplayTest, dumpLogWritesTheTextOrTheCsvFormBesideTheLog) {
  rig.shell().dispatchMenuCommand(id::kAnalysis);
  const std::string log = writeLog(launchLog(40, {10}));
  // One answer for each of the two dumps below, both naming the same log.
  rig.dialogs.fileAnswers = {log, log};
  click("Dump Log");
  EXPECT_EQ(rig.dialogs.fileRequests.back().title, "Select Data Log File to Create Dump From");
  const std::string text = readTextFile(rig.path("run.ARV"));
  EXPECT_EQ(text.rfind("RUNTIME   RPM MPH", 0), 0u) << text.substr(0, 40);
  // The number in the marker's text is the one the mark record was given, 10.
  EXPECT_NE(text.find("Marker: 010 @"), std::string::npos);
  EXPECT_TRUE(button("Dump Log")->hasFocus());

  click("Create .csv");
  click("Single Header");
  // The two boxes are kept in the settings, and the next dump takes its form from there.
  EXPECT_EQ(rig.program().settings.anaCsv, 1);
  EXPECT_EQ(rig.program().settings.anaSHeader, 1);
  click("Dump Log");
  const std::string csv = readTextFile(rig.path("run.csv"));
  EXPECT_EQ(csv.rfind("RUNTIME,RPM,MPH,", 0), 0u) << csv.substr(0, 40);
  EXPECT_EQ(csv.find("Marker:"), std::string::npos);
  // The search starts at 1 to pass over the header already found at 0, so a repeated header
  // further down would be found.
  EXPECT_EQ(csv.find("RUNTIME", 1), std::string::npos);  // one header
  EXPECT_TRUE(messages().empty());
}

TEST_F(AnalysisDisplayTest, aDumpThatWouldOverwriteItsOwnLogIsRefused) {
  rig.shell().dispatchMenuCommand(id::kAnalysis);
  click("Create .csv");
  // The log itself is named run.csv, the very name the .csv dump of it would get.
  const std::string log = writeLog(launchLog(20), "run.csv");
  const std::string original = readTextFile(log);
  rig.dialogs.fileAnswers = {log};
  click("Dump Log");
  EXPECT_EQ(messages(), std::vector<std::string>{"File Open Error: The dump would be written over "
                                                 "its own log\n\nRename the log or choose the "
                                                 "other form."});
  // The message alone would not show that the log survived, so its contents are compared with the
  // copy read before.
  EXPECT_EQ(readTextFile(log), original);
}

TEST_F(AnalysisDisplayTest, theClickedButtonKeepsTheFocusAfterItsAction) {
  enterAndView(launchLog(200, {40, 90}));
  // No file answer is queued at this point, which makes the dialog come back as cancelled.
  click("Dump Log");  // cancelled: the focus stays on "Dump Log"
  EXPECT_TRUE(button("Dump Log")->hasFocus());
  for (const char* name : {"Find Mark", "1/4 Mile", "Find Mark", "Single Header"}) {
    click(name);
    EXPECT_TRUE(button(name)->hasFocus()) << name;
  }
  click("Find Mark");
  // Dropped here, so that the check after the Space key counts only what that key brought about.
  messages();
  // Space works the focused button again, not the dump's dialog.
  const size_t asked = rig.dialogs.fileRequests.size();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  EXPECT_EQ(rig.dialogs.fileRequests.size(), asked);
  EXPECT_EQ(messages(),
            std::vector<std::string>{
                "End of File Reached: Hit the Home key to start over at the beginning"});
}

TEST_F(AnalysisDisplayTest, tabEnterAndEscapeMoveTheFocusAcrossTheControls) {
  rig.shell().dispatchMenuCommand(id::kAnalysis);
  ASSERT_TRUE(button("View Log")->hasFocus());
  // The order Tab follows from "View Log" on. "Single Header" comes before "Create .csv", as it
  // stands above it.
  const char* order[] = {"Dump Log", "Single Header", "Create .csv", "1/4 Mile", "Find Mark"};
  for (const char* next : order) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    EXPECT_TRUE(button(next)->hasFocus()) << next;
  }
  // Enter leaves the buttons for the scroll bar and does not press "Find Mark". No log is open, so
  // a press would have shown a message, which the last check of this test would catch.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_TRUE(bar()->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_TRUE(button("View Log")->hasFocus());
  // Backwards while Shift is held.
  QTest::keyPress(QApplication::focusWidget(), Qt::Key_Shift);
  // Tab is sent without a modifier, so it is the Shift press sent before it that turns the
  // direction round.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  // Going back from "View Log" wraps round to the bar, the last stop of the ring, and the next
  // step back reaches "Find Mark". Once Shift is released, Tab goes forward to the bar again.
  EXPECT_TRUE(bar()->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(button("Find Mark")->hasFocus());
  QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Shift);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_TRUE(bar()->hasFocus());
  EXPECT_TRUE(rig.dialogs.messages.empty());  // Enter pressed no button
}

}  // namespace
}  // namespace arv
