// The analysis display's model: viewing a log, mouse selection and the highlight written into the
// file, scrolling with its clamps, "Find Mark", "1/4 Mile", the rebuild after a settings change and
// what the rows show.
#include "analysis/analysis_view.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "support/analysis_log_fixture.h"

namespace arv {
namespace {

using analysis_test::AnalysisRig;
using analysis_test::idlePayload;
using analysis_test::LogBytes;
using test::ScratchFolder;

// The fixed date and time that logOf puts into its mark and time records, so a built log has the
// same bytes on each run.
constexpr LocalTime kWhen{2024, 5, 17, 14, 3, 9};

// A log of `frames` frames, 17 to a second of run time, with a mark record before each line in
// marks and a time record before each line in times.
LogBytes logOf(int frames, std::set<int> marks = {}, std::set<int> times = {}) {
  // A mark is written before a time record when the same frame number is in both sets. Integer
  // division gives the run time: frames 0 to 16 carry second 0 and frame 17 starts second 1, so
  // logOf(60) ends in second 3. Byte 52 is set to 40 in each frame, which the rows show as 40 mph,
  // or 64 in km/h.
  LogBytes log;
  for (int n = 0; n < frames; ++n) {
    if (marks.count(n)) log.markRecord(n, kWhen);
    if (times.count(n)) log.timeRecord(kWhen);
    DataFrame p = idlePayload(n / 17);
    p[52] = 40;
    log.frame(p);
  }
  return log;
}

// Joins a fresh rig, scratch folder and view for each test. The helpers address lines in two ways:
// clickRow takes a row counted from the top line, while flagOf and flags take absolute line
// numbers in the file.
class AnalysisViewTest : public ::testing::Test {
 protected:
  // The clock is pinned to 4242, which is what makes the temporary file's name predictable
  // ($$_arv$$_04242.tmp).
  AnalysisViewTest()
      : view(rig.context, inform(), folder.folder(), [] { return std::time_t{4242}; }) {}

  // The callback captures the fixture and appends to shown, so a test can check both the wording
  // and the order of messages, and that none came.
  AnalysisView::Inform inform() {
    return [this](const UserMessage& m) { shown.push_back(m.caption + ": " + m.text); };
  }

  std::string writeLog(const LogBytes& log, const std::string& name = "run.dat") {
    std::string path = folder.path(name);
    EXPECT_TRUE(log.writeTo(path));
    return path;
  }
  // ASSERT_TRUE returns from this helper only, not from the calling test, so the test's own lines
  // still run after a failed open.
  void viewLog(const LogBytes& log, const std::string& name = "run.dat") {
    view.viewLog(writeLog(log, name));
    ASSERT_TRUE(view.hasFile());
  }
  // Reads the first byte of a line, where the flag is kept: '0' plain, '1' after a mark record,
  // '2' after a time record, '9' highlighted. The start value of 0 differs from all four, so a
  // read that delivers nothing shows up as a mismatch.
  char flagOf(long line) {
    char c = 0;
    view.file()->read(line * kAnalysisLineSize, &c, 1);
    return c;
  }
  std::string flags(long first, long count) {
    std::string s;
    for (long n = first; n < first + count; ++n) s += flagOf(n);
    return s;
  }
  ReleaseOutcome clickRow(int row, bool dragged = false) {
    view.analysisButtonDown(row);
    return view.analysisButtonUp(dragged);
  }
  std::vector<std::string> messages() const { return shown; }

  // The view is built from the rig, the folder and a callback that fills shown, so it has to be
  // declared last: members are constructed in this order and destroyed in reverse.
  AnalysisRig rig;
  ScratchFolder folder;
  std::vector<std::string> shown;  // the messages, as "caption: text"
  AnalysisView view;
};

// The settings start with another log's name and folder, so the later checks prove that viewing
// replaces them. The maximum is the last line's index, 60 - 1 = 59, and the page is the 26 visible
// rows.
TEST_F(AnalysisViewTest, viewingALogBuildsItsLinesAndResetsTheView) {
  rig.settings.analysisPath = "/start/";
  rig.settings.analysisName = "last.dat";
  view.openAnalysisView();
  EXPECT_EQ(view.topLine(), -1);
  viewLog(logOf(60));

  EXPECT_EQ(view.lineCount(), 60);
  EXPECT_EQ(view.scrollBar().minimum, 0);
  EXPECT_EQ(view.scrollBar().maximum, 59);
  EXPECT_EQ(view.scrollBar().page, 26);
  EXPECT_EQ(view.scrollBar().position, 0);
  EXPECT_EQ(view.topLine(), 0);
  EXPECT_EQ(view.selection(), -1);
  EXPECT_EQ(view.focus(), AnalysisFocus::ScrollBar);
  EXPECT_EQ(rig.settings.analysis, folder.path("run.dat"));
  EXPECT_EQ(rig.settings.analysisName, "run.dat");
  EXPECT_EQ(rig.settings.analysisPath, folder.folder());
  EXPECT_EQ(view.titleName(), "run.dat");
  EXPECT_EQ(view.file()->createdPath(), folder.path("$$_arv$$_04242.tmp"));
  // Only the log is left in the folder: the temporary file has no name.
  int entries = 0;
  // Counts directory entries while the analysis file is still open, so a temporary file that kept
  // its name would make the count 2.
  for (auto& e : std::filesystem::directory_iterator(folder.folder())) entries += e.exists();
  EXPECT_EQ(entries, 1);
  EXPECT_EQ(rig.source.mode(), SourceMode::Analysis);
}

TEST_F(AnalysisViewTest, aCancelledOrUnreadableChoiceKeepsThePreviousFile) {
  view.viewLog(std::nullopt);  // cancelled
  EXPECT_FALSE(view.hasFile());
  EXPECT_TRUE(shown.empty());
  viewLog(logOf(30));
  // The failed open must come before anything is replaced: the 30 lines and the stored path of
  // run.dat both survive it.
  view.viewLog(folder.path("absent.dat"));
  EXPECT_EQ(messages(), std::vector<std::string>{"File Open Error: Can not open Data Log File"});
  EXPECT_TRUE(view.hasFile());
  EXPECT_EQ(view.lineCount(), 30);
  EXPECT_EQ(rig.settings.analysis, folder.path("run.dat"));
}

TEST_F(AnalysisViewTest, aPipeADeviceOrAFolderIsRefusedByViewLogAndDumpLogWithoutWaiting) {
  const std::string pipe = folder.path("pipe.dat");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);  // nobody writes it: a blocking open never returns
  // folder.path("") is the scratch folder itself. The list is cleared on each turn, so the two
  // expected messages are one from viewLog and one from dumpLog.
  for (const std::string& chosen : {pipe, std::string("/dev/zero"), folder.path("")}) {
    SCOPED_TRACE(chosen);
    shown.clear();
    view.viewLog(chosen);
    EXPECT_FALSE(view.hasFile());
    view.dumpLog(chosen);
    EXPECT_FALSE(view.busy());
    EXPECT_EQ(messages(),
              (std::vector<std::string>{"File Open Error: Can not open Data Log File",
                                        "File Open Error: Can not open Data Log File"}));
  }
}

TEST_F(AnalysisViewTest, aTemporaryFileThatCannotBeCreatedLeavesNoFile) {
  // The log lies in the existing folder and only the temporary folder is missing, so the log opens
  // and the failure comes from creating the analysis file.
  AnalysisView nowhere(rig.context, inform(), folder.path("missing/"));
  nowhere.viewLog(writeLog(logOf(5)));
  EXPECT_FALSE(nowhere.hasFile());
  EXPECT_EQ(messages(), std::vector<std::string>{
                            "File Open Error: Error Opening a Temporary File\n\nIs the Disk "
                            "Full?\n\nIf running from the ARV CD please copy contents onto the "
                            "hard drive."});
}

TEST_F(AnalysisViewTest, aClickHighlightsItsLineAndTheNextOneRestoresTheFlag) {
  viewLog(logOf(40, {2}, {5}));
  EXPECT_EQ(flags(0, 7), "0010020");
  EXPECT_EQ(clickRow(2), ReleaseOutcome::Selected);
  EXPECT_EQ(view.selection(), 2);
  EXPECT_EQ(flags(0, 7), "0090020");
  EXPECT_EQ(view.replacedFlag(), '1');
  EXPECT_EQ(view.highlightPosition(), 2 * kAnalysisLineSize);
  clickRow(5);
  EXPECT_EQ(flags(0, 7), "0010090");
  // The file already holds '9' at this line. Saving that byte as the replaced flag would lose the
  // '2', and a later click elsewhere could not restore it.
  clickRow(5);  // the same line again keeps its own flag underneath
  EXPECT_EQ(view.replacedFlag(), '2');
  EXPECT_EQ(flags(0, 7), "0010090");
}

TEST_F(AnalysisViewTest, releaseRulesDecideWhatCountsAsAClick) {
  viewLog(logOf(40));
  // Rows 0 to 25 are on the page, so -1 and 26 fall just outside at either end. A release after
  // dragging gives TooFar even on a valid row. The last case selects row 0, which the check after
  // the loop relies on.
  struct Case {
    int row;
    bool dragged;
    ReleaseOutcome outcome;
  };
  const Case cases[] = {
      {3, false, ReleaseOutcome::Selected},     {3, true, ReleaseOutcome::TooFar},
      {-1, false, ReleaseOutcome::OutsideRows}, {26, false, ReleaseOutcome::OutsideRows},
      {25, false, ReleaseOutcome::Selected},    {0, false, ReleaseOutcome::Selected},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(clickRow(c.row, c.dragged), c.outcome) << c.row << (c.dragged ? " dragged" : "");
  }
  EXPECT_EQ(view.selection(), 0);
}

TEST_F(AnalysisViewTest, aClickPastTheLastLineSelectsNothing) {
  viewLog(logOf(10));
  clickRow(4);
  EXPECT_EQ(clickRow(12), ReleaseOutcome::BeyondEnd);
  EXPECT_EQ(view.selection(), -1);
  EXPECT_EQ(view.highlightPosition(), -1);
  EXPECT_EQ(flags(0, 10), "0000000000");
  EXPECT_EQ(view.visibleRows().size(), 10u);
}

TEST_F(AnalysisViewTest, aDoubleClickRunsTheQuarterMileAndItsReleaseIsIgnored) {
  viewLog(logOf(40));
  clickRow(6);
  // A double click selects the line, moves the view's start to it and opens the graph. Its own
  // button release follows, and without the ignore flag that release would count as another click.
  view.analysisDoubleClick(6);
  EXPECT_EQ(view.selection(), 6);
  EXPECT_EQ(view.topLine(), 6);
  EXPECT_TRUE(view.graphOpen());
  EXPECT_EQ(view.quarterMileRuns(), 1);
  EXPECT_TRUE(view.ignoreNextRelease());
  EXPECT_EQ(view.analysisButtonUp(false), ReleaseOutcome::Ignored);
  EXPECT_EQ(view.selection(), 6);

  // Past the last line nothing opens, and the release is still swallowed.
  view.closeQuarterMileGraph();
  viewLog(logOf(10), "short.dat");
  view.analysisDoubleClick(20);
  EXPECT_FALSE(view.graphOpen());
  EXPECT_EQ(view.analysisButtonUp(false), ReleaseOutcome::Ignored);
}

TEST_F(AnalysisViewTest, scrollingMovesTheTopLineWithinTheClampedRange) {
  viewLog(logOf(100));
  struct Step {
    ScrollCode code;
    long track;
    long position;
  };
  // The steps build on each other. With 100 lines the last position is 99 - 26 + 1 = 74. A page
  // moves 26: 1 to 27 and back, then 1 - 26 is clamped to 0. ThumbPosition leaves the position at
  // 40, since the tracking steps have already moved it, and tracking to 90 stops at 74.
  const Step steps[] = {
      {ScrollCode::LineUp, 0, 0},          {ScrollCode::LineDown, 0, 1},
      {ScrollCode::PageDown, 0, 27},       {ScrollCode::PageUp, 0, 1},
      {ScrollCode::PageUp, 0, 0},          {ScrollCode::Bottom, 0, 74},
      {ScrollCode::PageDown, 0, 74},       {ScrollCode::ThumbTrack, 40, 40},
      {ScrollCode::ThumbPosition, 60, 40}, {ScrollCode::None, 0, 40},
      {ScrollCode::ThumbTrack, 90, 74},    {ScrollCode::Top, 0, 0},
  };
  for (const Step& s : steps) {
    view.scrollAnalysisView(s.code, s.track);
    EXPECT_EQ(view.scrollBar().position, s.position) << static_cast<int>(s.code);
    EXPECT_EQ(view.topLine(), s.position);
  }
}

// With 10 lines the last position would be 9 - 26 + 1 = -16, so it has to be held at 0 or Bottom
// would put the top line before the file.
TEST_F(AnalysisViewTest, aLogShorterThanAPageDoesNotScroll) {
  viewLog(logOf(10));
  EXPECT_EQ(view.scrollBar().maximum, 9);
  view.scrollAnalysisView(ScrollCode::Bottom);
  view.scrollAnalysisView(ScrollCode::LineDown);
  EXPECT_EQ(view.topLine(), 0);
}

TEST_F(AnalysisViewTest, keysAndWheelMapOntoScrollCodes) {
  EXPECT_EQ(scrollCodeForKey(AnalysisKey::PageUp), ScrollCode::PageUp);
  EXPECT_EQ(scrollCodeForKey(AnalysisKey::PageDown), ScrollCode::PageDown);
  EXPECT_EQ(scrollCodeForKey(AnalysisKey::End), ScrollCode::Bottom);
  EXPECT_EQ(scrollCodeForKey(AnalysisKey::Home), ScrollCode::Top);
  EXPECT_EQ(scrollCodeForKey(AnalysisKey::Up), ScrollCode::LineUp);
  EXPECT_EQ(scrollCodeForKey(AnalysisKey::Down), ScrollCode::LineDown);
  // A key without a scroll meaning gives no code at all, which differs from ScrollCode::None.
  EXPECT_EQ(scrollCodeForKey(AnalysisKey::Other), std::nullopt);
  EXPECT_EQ(scrollCodeForWheel(-120), ScrollCode::LineDown);
  EXPECT_EQ(scrollCodeForWheel(120), ScrollCode::LineUp);
}

TEST_F(AnalysisViewTest, theOpenGraphFollowsEveryMoveOfTheStart) {
  viewLog(logOf(100));
  view.quarterMileButton();
  EXPECT_EQ(view.quarterMileRuns(), 1);
  view.scrollAnalysisView(ScrollCode::LineDown);
  EXPECT_EQ(view.quarterMileRuns(), 2);
  EXPECT_EQ(view.graphScrollPosition(), 1);
  // Dragging the graph's thumb: the main bar's track position has not moved.
  view.scrollAnalysisView(ScrollCode::ThumbTrack, 1, 30);
  EXPECT_EQ(view.topLine(), 30);
  EXPECT_EQ(view.graphScrollPosition(), 30);
  // The third run came from the graph's thumb, and selecting a line makes the fourth. The click
  // leaves the scroll position at 30, which is why the LineDown after closing the graph lands on
  // 31.
  clickRow(2);
  EXPECT_EQ(view.quarterMileRuns(), 4);
  view.closeQuarterMileGraph();
  view.scrollAnalysisView(ScrollCode::LineDown);
  view.scrollAnalysisView(ScrollCode::ThumbTrack, 31, 50);  // without the graph: no fallback
  EXPECT_EQ(view.topLine(), 31);
  EXPECT_EQ(view.quarterMileRuns(), 4);
}

TEST_F(AnalysisViewTest, findMarkStopsOnMarkTimeAndHighlightedLines) {
  view.findMark();
  viewLog(logOf(100, {30}, {50}));
  view.findMark();
  EXPECT_EQ(view.topLine(), 30);
  view.findMark();
  EXPECT_EQ(view.topLine(), 50);
  clickRow(10);  // line 60 carries the highlight
  view.findMark();
  EXPECT_EQ(view.topLine(), 60);
  view.findMark();  // nothing after 60
  EXPECT_EQ(view.topLine(), 60);
  view.scrollAnalysisView(ScrollCode::Bottom);
  view.findMark();  // 74 + 26 is not below 99
  EXPECT_EQ(messages(),
            (std::vector<std::string>{
                "No Data Log Opened: Please open a data log...",
                "End of File Reached: Hit the Home key to start over at the beginning",
                "End of File Reached: Hit the Home key to start over at the beginning"}));
}

TEST_F(AnalysisViewTest, findMarkNearTheEndMovesOnlyAsFarAsTheScrollBarAllows) {
  viewLog(logOf(100, {90}));
  view.findMark();
  EXPECT_EQ(view.scrollBar().position, 74);
  EXPECT_EQ(view.topLine(), 74);
}

TEST_F(AnalysisViewTest, quarterMileStartsFromTheSelectionOrSelectsTheTopLine) {
  view.quarterMileButton();
  EXPECT_EQ(messages(), std::vector<std::string>{"No Data Log Opened: Please open a data log..."});
  viewLog(logOf(100));
  view.scrollAnalysisView(ScrollCode::ThumbTrack, 12);
  view.quarterMileButton();
  EXPECT_EQ(view.selection(), 12);
  EXPECT_EQ(flagOf(12), '9');
  EXPECT_TRUE(view.graphOpen());
  EXPECT_EQ(view.quarterMile().runTime, "0:00:00");

  clickRow(4);  // line 16
  // The page down moves the top to 38, so going back to 16 proves that the button prefers the
  // selection to the top line.
  view.scrollAnalysisView(ScrollCode::PageDown);
  view.quarterMileButton();
  EXPECT_EQ(view.topLine(), 16);
  EXPECT_EQ(view.scrollBar().position, 16);
  EXPECT_EQ(view.graphScrollPosition(), 16);

  view.scrollAnalysisView(ScrollCode::Bottom);
  // 74 + 21 = 95. The top line and the scroll position part here: the run starts at 95 while the
  // bar stays at its limit of 74. The run time is 95 / 17 = 5 seconds.
  clickRow(21);  // line 95: the start may lie beyond the last scroll position
  view.quarterMileButton();
  EXPECT_EQ(view.topLine(), 95);
  EXPECT_EQ(view.scrollBar().position, 74);
  EXPECT_EQ(view.quarterMile().runTime, "0:00:05");
}

TEST_F(AnalysisViewTest, aSettingsChangeRebuildsTheLinesAndKeepsTheHighlight) {
  viewLog(logOf(40, {3}));
  clickRow(3);
  bool changed = false;
  // With changed false the file keeps its size. With it true the lines are rebuilt in the new
  // units, and the view clears the caller's flag so that the next paint does not rebuild again.
  view.prepareForPaint(changed);
  EXPECT_EQ(view.file()->size(), 40 * kAnalysisLineSize);
  rig.settings.kphOrMph = 1;
  changed = true;
  view.prepareForPaint(changed);
  EXPECT_FALSE(changed);
  EXPECT_EQ(view.lineCount(), 40);
  EXPECT_EQ(flags(2, 3), "090");
  EXPECT_EQ(view.replacedFlag(), '1');
  EXPECT_EQ(view.visibleRows()[0].text.substr(13, 4), "  64");  // 40 mph in km/h
  clickRow(4);
  EXPECT_EQ(flags(2, 3), "019");
}

TEST_F(AnalysisViewTest, aRebuildReopensTheGraphFromTheSelection) {
  viewLog(logOf(100));
  clickRow(8);
  view.quarterMileButton();
  view.scrollAnalysisView(ScrollCode::PageDown);
  EXPECT_EQ(view.topLine(), 34);
  // The top line is 34 by now, after 8 + 26. The rebuild runs the open graph again from the
  // selection, which brings the top back to 8.
  view.rebuildAnalysisFile();
  EXPECT_TRUE(view.graphOpen());
  EXPECT_EQ(view.topLine(), 8);
  EXPECT_EQ(flagOf(8), '9');
}

TEST_F(AnalysisViewTest, anotherLogStartsWithoutTheOldHighlight) {
  viewLog(logOf(40, {2}));
  clickRow(2);
  viewLog(logOf(40, {}, {4}), "other.dat");
  EXPECT_EQ(view.highlightPosition(), -1);
  EXPECT_EQ(view.selection(), -1);
  clickRow(6);
  EXPECT_EQ(flags(0, 8), "00002090");
}

TEST_F(AnalysisViewTest, rowsShadeBySecondAndFlag) {
  viewLog(logOf(40, {20}, {21}));
  clickRow(22);
  std::vector<AnalysisRow> rows = view.visibleRows();
  ASSERT_EQ(rows.size(), 26u);
  EXPECT_EQ(rows[0].background, kAnalysisEvenSecond);  // second 0
  EXPECT_EQ(rows[16].background, kAnalysisEvenSecond);
  EXPECT_EQ(rows[17].background, kAnalysisOddSecond);  // second 1
  EXPECT_EQ(rows[20].background, kAnalysisMarkRow);
  EXPECT_EQ(rows[21].background, kAnalysisTimeRow);
  EXPECT_EQ(rows[22].background, kAnalysisHighlightRow);
  EXPECT_EQ(rows[23].background, kAnalysisOddSecond);
  EXPECT_EQ(rows[0].text.size(), 96u);
  EXPECT_EQ(rows[17].text.substr(0, 9), " 0:00:01 ");

  // A line whose first byte is none of the known flags gets the colour passed as the second
  // argument.
  std::string odd(kAnalysisLineSize, ' ');
  odd[0] = 'x';
  EXPECT_EQ(analysisRowBackground(odd.data(), kAnalysisMarkRow), kAnalysisMarkRow);
}

TEST_F(AnalysisViewTest, headerLinesCarryTheUnits) {
  // The literals are split after each \xB0 because a hex escape takes as many hex digits as
  // follow, and both C and F are hex digits.
  EXPECT_EQ(view.header2(),
            " h:mm:ss  RPM MPH KPa   %  \xB0"
            "C  \xB0"
            "C   mV Sec  \xB0   mS   mS   %   DE  DC  LN "
            "INT BLM IAC  AFR    mS");
  rig.settings.kphOrMph = 1;
  rig.settings.temperScale = 0;
  EXPECT_EQ(view.header2(),
            " h:mm:ss  RPM KPH KPa   %  \xB0"
            "F  \xB0"
            "F   mV Sec  \xB0   mS   mS   %   DE  DC  LN "
            "INT BLM IAC  AFR    mS");
}

TEST_F(AnalysisViewTest, closingDeletesTheFileAndGivesTheReaderBack) {
  // The mode set before opening is the one that closing must bring back, here Playback.
  rig.source.setMode(SourceMode::Playback);
  view.openAnalysisView();
  EXPECT_EQ(view.focus(), AnalysisFocus::ViewLog);
  EXPECT_EQ(rig.source.mode(), SourceMode::Analysis);
  viewLog(logOf(20));
  clickRow(1);
  view.quarterMileButton();
  view.closeAnalysisView();
  EXPECT_FALSE(view.hasFile());
  EXPECT_FALSE(view.graphOpen());
  EXPECT_EQ(view.selection(), -1);
  EXPECT_EQ(rig.source.mode(), SourceMode::Playback);
  // Late input after closing has to be harmless: the scroll is dropped, and the release reports
  // NoFile.
  view.scrollAnalysisView(ScrollCode::LineDown);  // no file: nothing happens
  EXPECT_EQ(view.analysisButtonUp(false), ReleaseOutcome::NoFile);
}

TEST_F(AnalysisViewTest, dumpButtonWritesBesideTheChosenLogInTheChosenForm) {
  const std::string log = writeLog(logOf(20), "trip.dat");
  // Dumping takes its own path, kept in dumpLogPath, so the log stored for viewing must come
  // through both dumps unchanged.
  rig.settings.analysis = "/kept/analysis.dat";
  view.dumpLog(std::nullopt);  // cancelled: the focus goes back to the button
  EXPECT_EQ(view.focus(), AnalysisFocus::DumpLog);
  view.dumpLog(log);
  rig.settings.anaCsv = 1;
  view.setCreateCsv(true);
  view.dumpLog(log);
  EXPECT_TRUE(std::filesystem::exists(folder.path("trip.ARV")));
  EXPECT_TRUE(std::filesystem::exists(folder.path("trip.csv")));
  EXPECT_EQ(view.dumpLogPath(), log);
  EXPECT_EQ(rig.settings.analysis, "/kept/analysis.dat");
  EXPECT_EQ(view.focus(), AnalysisFocus::DumpLog);
  view.dumpLog(folder.path("absent.dat"));
  EXPECT_EQ(messages(), std::vector<std::string>{"File Open Error: Can not open Data Log File"});
  view.setSingleHeader(true);
  EXPECT_EQ(rig.settings.anaSHeader, 1);
  view.setCreateCsv(false);
  EXPECT_EQ(rig.settings.anaCsv, 0);
}

TEST_F(AnalysisViewTest, recordingANewLogMakesItTheDefault) {
  // The folder is passed with its trailing slash, and the full path is the folder followed by the
  // name.
  view.setDefaultAnalysisLog("new.dat", "/logs/");
  EXPECT_EQ(rig.settings.analysis, "/logs/new.dat");
  EXPECT_EQ(rig.settings.analysisName, "new.dat");
  EXPECT_EQ(rig.settings.analysisPath, "/logs/");
}

}  // namespace
}  // namespace arv
