// The analysis display's state and rules, free of any window system: the file of lines, the top
// line and selection, the highlight written into the file, scrolling, mouse selection, "Find Mark",
// "1/4 Mile", the dump button and the rebuild after a settings change. The desktop program draws
// from this model and forwards its controls' notifications to it.
#pragma once

#include <ctime>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/byte_source.h"
#include "analysis/analysis_build.h"
#include "analysis/analysis_file.h"
#include "analysis/analysis_line.h"
#include "analysis/analysis_view_text.h"
#include "analysis/log_dump.h"
#include "analysis/quarter_mile.h"
#include "platform/controls.h"

namespace arv {

// The vertical scroll bar as the view sets it: range minimum … maximum, page, position.
struct AnalysisScrollBar {
  long minimum = 0;
  long maximum = 0;
  long page = kAnalysisRows;
  long position = 0;
  // Positions are clamped to minimum … maximum − page + 1 (never below minimum).
  long clamp(long wanted) const;
};

// The keys and the wheel mapped onto the main window's vertical-scroll codes.
enum class AnalysisKey { PageUp, PageDown, End, Home, Up, Down, Other };
std::optional<ScrollCode> scrollCodeForKey(AnalysisKey key);
ScrollCode scrollCodeForWheel(int delta);  // towards the user (negative) is line down

// What a left-button release did.
enum class ReleaseOutcome { NoFile, Ignored, TooFar, OutsideRows, BeyondEnd, Selected };

// Which control the display wants the keyboard focus on after an action.
enum class AnalysisFocus { None, ViewLog, DumpLog, ScrollBar };

struct AnalysisRow {
  std::string text;  // 96 characters
  RowColour background;
};

class AnalysisView {
 public:
  using WallClock = std::function<std::time_t()>;
  // Shows a message to the user and returns once it was seen (the display's information box).
  using Inform = std::function<void(const UserMessage& message)>;
  // Runs job (building the file or a dump), then done. The default runs both before returning;
  // the desktop program runs the job on a worker thread, so the window keeps painting, and done
  // back on the user-interface thread.
  using JobRunner = std::function<void(std::function<void()> job, std::function<void()> done)>;

  // dataFolder: where the temporary file is created (the program folder or its per-user fallback).
  // inform: where the display's messages go.
  AnalysisView(
      AnalysisContext& context, Inform inform, std::string dataFolder,
      WallClock wallClock = [] { return std::time(nullptr); });
  ~AnalysisView();
  AnalysisView(const AnalysisView&) = delete;
  AnalysisView& operator=(const AnalysisView&) = delete;

  // The display becomes active: the frame reader switches to the analysis file (the previous mode
  // is kept) and the focus goes to "View Log".
  void openAnalysisView();
  // Another display is chosen: the file is closed (and so deleted), the graph and the selection
  // forgotten and the frame reader's previous mode restored.
  void closeAnalysisView();

  void setJobRunner(JobRunner runner) { runner_ = std::move(runner); }
  // A build or a dump is running: every operation below is ignored until it ends.
  bool busy() const { return busy_; }

  // The buttons and check boxes. View Log and Dump Log take the log the user chose, nothing when
  // the file dialog was cancelled.
  void viewLog(const std::optional<std::string>& chosen);
  void dumpLog(const std::optional<std::string>& chosen);
  void quarterMileButton();
  void findMark();
  void setSingleHeader(bool ticked) { context_.settings.anaSHeader = ticked ? 1 : 0; }
  void setCreateCsv(bool ticked) { context_.settings.anaCsv = ticked ? 1 : 0; }

  // Called by data-log recording when a new log is started; folder ends with '/'.
  void setDefaultAnalysisLog(const std::string& fileName, const std::string& folder);

  // Before each paint: a settings change (units, devices) rebuilds the file and clears the flag.
  void prepareForPaint(bool& settingsChanged);
  void rebuildAnalysisFile();

  // trackPosition: the scroll bar's track position for ThumbTrack; graphTrackPosition: the graph
  // window's, used when the main one did not move so that dragging either thumb works.
  void scrollAnalysisView(ScrollCode code, long trackPosition = 0, long graphTrackPosition = 0);

  // The left button on the rows: the row pressed (0 … kAnalysisRows - 1, or -1 off the rows),
  // and at the release whether the pointer moved too far for a click; the display knows where
  // its rows are.
  void analysisButtonDown(int row);
  ReleaseOutcome analysisButtonUp(bool dragged);
  void analysisDoubleClick(int row);
  void setShiftHeld(bool held) { shiftHeld_ = held; }

  // The user closed the quarter-mile graph window.
  void closeQuarterMileGraph() { graphOpen_ = false; }

  // Selects and highlights a line picked elsewhere (the log graph), scrolling the rows so that
  // it shows; nothing for a line outside the file.
  void selectLine(long line);

  // State the desktop program draws.
  bool hasFile() const { return file_ != nullptr; }
  long lineCount() const { return lines_; }
  long topLine() const { return top_; }
  long selection() const { return selection_; }
  long highlightPosition() const { return highlightPos_; }
  char replacedFlag() const { return replacedFlag_; }
  bool ignoreNextRelease() const { return ignoreNextRelease_; }
  bool shiftHeld() const { return shiftHeld_; }
  const AnalysisScrollBar& scrollBar() const { return scroll_; }
  bool graphOpen() const { return graphOpen_; }
  long graphScrollPosition() const { return graphScrollPosition_; }
  const QuarterMileResult& quarterMile() const { return quarterMile_; }
  int quarterMileRuns() const { return quarterMileRuns_; }  // computations so far
  AnalysisFocus focus() const { return focus_; }
  // The control the last action asked the focus for, once: a later action that asks for none
  // leaves the focus on the control the user worked.
  AnalysisFocus takeFocusRequest() { return std::exchange(focus_, AnalysisFocus::None); }
  AnalysisFile* file() { return file_.get(); }
  // Counts the files built (a new log or a rebuild), so that a reader of the lines knows when
  // to read them again; the knock counter of each line's frame from that build.
  long fileGeneration() const { return fileGeneration_; }
  const std::vector<uint16_t>& knockCounts() const { return built_.knockCounts; }
  // The whole result of that build, with the other values of each line's frame.
  const AnalysisBuildResult& built() const { return built_; }
  // The dump's own record of the last log it was given (not stored in the configuration).
  const std::string& dumpLogPath() const { return dumpLogPath_; }

  // Up to 26 rows from the top line; rows past the end are not returned.
  std::vector<AnalysisRow> visibleRows();
  std::string header2() const;
  // The first 30 characters of [ANALYSISNAME], shown while a file is open.
  std::string titleName() const;

 private:
  ReleaseOutcome applyReleaseRule(bool dragged);
  // Rewrites the file from the [ANALYSIS] log through the runner, then finishes.
  void buildFile(std::function<void()> finish);
  void finishViewLog();
  void finishRebuild(bool graphWasOpen);
  void highlightLine(long line);
  void clearHighlight();
  void moveTo(long wantedPosition);
  void runQuarterMile();
  void showMessage(const char* text, const char* caption);

  AnalysisContext& context_;
  Inform inform_;
  std::string dataFolder_;
  WallClock wallClock_;
  std::unique_ptr<AnalysisFile> file_;
  long lines_ = 0;
  long top_ = -1;
  long selection_ = -1;
  long highlightPos_ = -1;
  char replacedFlag_ = '0';
  int pressRow_ = -1;
  bool ignoreNextRelease_ = false;
  bool shiftHeld_ = false;
  AnalysisScrollBar scroll_;
  bool graphOpen_ = false;
  long graphScrollPosition_ = 0;
  QuarterMileResult quarterMile_;
  int quarterMileRuns_ = 0;
  AnalysisFocus focus_ = AnalysisFocus::None;
  bool opened_ = false;
  SourceMode previousMode_ = SourceMode::Live;
  std::string dumpLogPath_;
  JobRunner runner_;
  bool busy_ = false;
  long fileGeneration_ = 0;
  AnalysisBuildResult built_;  // written by the job, read when it is done
  LogDumpResult dumped_;
};

}  // namespace arv
