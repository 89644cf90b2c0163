// The analysis display's rules on its file of lines.
#include "analysis/analysis_view.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "platform/paths.h"
#include "platform/regular_open.h"

namespace arv {

namespace {

constexpr const char* kNoLogText = "Please open a data log...";
constexpr const char* kNoLogCaption = "No Data Log Opened";
constexpr const char* kEndOfFileText = "Hit the Home key to start over at the beginning";
constexpr const char* kEndOfFileCaption = "End of File Reached";
constexpr const char* kTempFileErrorText =
    "Error Opening a Temporary File\n\nIs the Disk Full?\n\nIf running from the ARV CD please "
    "copy contents onto the hard drive.";
constexpr int kTitleNameLength = 30;

bool readable(const std::string& path) { return static_cast<bool>(fopenForReading(path)); }

}  // namespace

// The minimum is tested last, so it wins when the lines do not fill a page. With 100 lines
// (maximum 99, page 26) the highest position is 74; with 10 lines it works out as -16 and the
// result is 0.
long AnalysisScrollBar::clamp(long wanted) const {
  const long highest = maximum - page + 1;
  if (wanted > highest) wanted = highest;
  if (wanted < minimum) wanted = minimum;
  return wanted;
}

std::optional<ScrollCode> scrollCodeForKey(AnalysisKey key) {
  switch (key) {
    case AnalysisKey::PageUp:
      return ScrollCode::PageUp;
    case AnalysisKey::PageDown:
      return ScrollCode::PageDown;
    case AnalysisKey::End:
      return ScrollCode::Bottom;
    case AnalysisKey::Home:
      return ScrollCode::Top;
    case AnalysisKey::Up:
      return ScrollCode::LineUp;
    case AnalysisKey::Down:
      return ScrollCode::LineDown;
    default:
      return std::nullopt;
  }
}

// Just the sign counts: one call moves one line however large delta is, and 0 counts as up.
ScrollCode scrollCodeForWheel(int delta) {
  return delta < 0 ? ScrollCode::LineDown : ScrollCode::LineUp;
}

AnalysisView::AnalysisView(AnalysisContext& context, Inform inform, std::string dataFolder,
                           WallClock wallClock)
    : context_(context),
      inform_(std::move(inform)),
      dataFolder_(std::move(dataFolder)),
      wallClock_(std::move(wallClock)),
      runner_([](const std::function<void()>& job, const std::function<void()>& done) {
        // With this default the whole build or dump, its finish step included, is over before the
        // calling method returns. A runner set later may return earlier, so callers put nothing
        // that needs the result after the runner_ call.
        job();
        done();
      }) {}

AnalysisView::~AnalysisView() = default;

void AnalysisView::showMessage(const char* text, const char* caption) {
  if (inform_) inform_({text, caption});
}

void AnalysisView::openAnalysisView() {
  // The mode is saved just on the first open. A second open would otherwise save Analysis as the
  // previous mode, and closing would then restore that instead of the real one.
  if (!opened_) previousMode_ = context_.source.setMode(SourceMode::Analysis);
  opened_ = true;
  focus_ = AnalysisFocus::ViewLog;
}

void AnalysisView::closeAnalysisView() {
  graphOpen_ = false;
  // The count also moves when a file goes away, so a reader holding lines of the old file notices.
  if (file_ != nullptr) ++fileGeneration_;
  file_.reset();
  lines_ = 0;
  top_ = -1;
  selection_ = -1;
  highlightPos_ = -1;
  // The bar of the file that went would come back with the display, stale and dead.
  scroll_ = AnalysisScrollBar{};
  graphScrollPosition_ = 0;
  if (opened_) context_.source.setMode(previousMode_);
  opened_ = false;
}

void AnalysisView::setDefaultAnalysisLog(const std::string& fileName, const std::string& folder) {
  Settings& s = context_.settings;
  s.analysisPath = folder;
  s.analysisName = fileName;
  // The two parts are joined as they are, so folder must bring its own trailing separator.
  // buildFile takes the log from this joined setting.
  s.analysis = folder + fileName;
}

void AnalysisView::viewLog(const std::optional<std::string>& chosen) {
  if (busy_ || !chosen) return;
  // This test comes before any state changes, so an unreadable choice leaves the open file, its
  // selection and the settings as they were.
  if (!readable(*chosen)) {
    showMessage(kAnalysisLogOpenErrorText, kAnalysisOpenErrorCaption);
    return;
  }
  if (file_ != nullptr) ++fileGeneration_;
  file_.reset();
  lines_ = 0;
  const PathParts parts = splitPath(*chosen);
  // This must come before buildFile, whose job reads the log path from the settings and not from
  // chosen.
  setDefaultAnalysisLog(parts.name, parts.folder);

  file_ = AnalysisFile::create(dataFolder_, wallClock_());
  // The new file has no highlighted line, and a graph of the old one would be stale.
  highlightPos_ = -1;
  graphOpen_ = false;
  if (file_ == nullptr) {
    selection_ = -1;
    showMessage(kTempFileErrorText, kAnalysisOpenErrorCaption);
    return;
  }
  // A top line of -1 makes visibleRows return nothing until finishViewLog sets it to 0.
  top_ = -1;
  selection_ = -1;
  buildFile([this] { finishViewLog(); });
}

void AnalysisView::buildFile(std::function<void()> finish) {
  std::FILE* out = file_->restart();
  // The previous result is dropped first, so its message cannot appear again if this job writes
  // nothing.
  built_ = {};
  busy_ = true;
  runner_(
      [this, out] {
        // When restart gives no stream the job does nothing, but the finish step still runs and
        // takes its line count from the file's size.
        if (out != nullptr) built_ = buildAnalysisFile(context_.settings.analysis, out, context_);
      },
      [this, finish = std::move(finish)] {
        // The flag must drop before finish runs: finishRebuild may call quarterMileButton, which
        // returns at once while busy_ is set.
        busy_ = false;
        if (built_.message)
          showMessage(built_.message->text.c_str(), built_.message->caption.c_str());
        finish();
      });
}

void AnalysisView::finishViewLog() {
  ++fileGeneration_;
  // Integer division leaves out a line cut short at the end: at 109 bytes a line, 1100 bytes give
  // 10 lines.
  lines_ = file_->size() / kAnalysisLineSize;
  // The maximum is the index of the last line, so 10 lines give the range 0 to 9. An empty file
  // gives -1, which clamp still turns into position 0.
  scroll_ = AnalysisScrollBar{0, lines_ - 1, kAnalysisRows, 0};
  top_ = 0;
  selection_ = -1;
  focus_ = AnalysisFocus::ScrollBar;
}

// A dump needs no open analysis file and leaves the display's lines, selection and settings alone.
// Once past the busy check, each way out asks for the focus on the dump button.
void AnalysisView::dumpLog(const std::optional<std::string>& chosen) {
  if (busy_) return;
  if (!chosen) {
    focus_ = AnalysisFocus::DumpLog;
    return;
  }
  if (!readable(*chosen)) {
    showMessage(kAnalysisLogOpenErrorText, kAnalysisOpenErrorCaption);
    focus_ = AnalysisFocus::DumpLog;
    return;
  }
  dumpLogPath_ = *chosen;
  const std::string output = dumpOutputPath(*chosen, dumpUnitsOf(context_.settings).form);
  dumped_ = {};
  busy_ = true;
  // The job holds its own copies of both paths, because chosen is a reference that may be gone by
  // the time a runner on another thread starts.
  runner_([this, log = *chosen, output] { dumped_ = writeLogDump(log, output, context_); },
          [this] {
            busy_ = false;
            for (const UserMessage& m : dumped_.messages) {
              if (inform_) inform_(m);
            }
            focus_ = AnalysisFocus::DumpLog;
          });
}

void AnalysisView::prepareForPaint(bool& settingsChanged) {
  if (!settingsChanged) return;
  rebuildAnalysisFile();
  settingsChanged = false;
}

// The selection and the scroll position stay as they are, so the user finds the same place again
// after the build.
void AnalysisView::rebuildAnalysisFile() {
  if (file_ == nullptr || busy_) return;
  const bool graphWasOpen = graphOpen_;
  // The graph counts as closed during the build; finishRebuild opens it again from the new lines
  // if it was open.
  graphOpen_ = false;
  // The rebuilt file holds every line's own flag again; the old bookkeeping is void.
  highlightPos_ = -1;
  buildFile([this, graphWasOpen] { finishRebuild(graphWasOpen); });
}

void AnalysisView::finishRebuild(bool graphWasOpen) {
  ++fileGeneration_;
  lines_ = file_->size() / kAnalysisLineSize;
  scroll_.maximum = lines_ - 1;
  scroll_.position = scroll_.clamp(scroll_.position);
  if (selection_ >= lines_) selection_ = -1;
  // The build wrote each line's own flag, so the highlight has to be put into the file again.
  if (selection_ >= 0) highlightLine(selection_);
  if (graphWasOpen) {
    if (selection_ >= 0) top_ = selection_;
    // This opens the graph again and computes it afresh, since a settings change may have altered
    // the units.
    quarterMileButton();
  }
}

void AnalysisView::moveTo(long wantedPosition) {
  const long old = scroll_.position;
  scroll_.position = scroll_.clamp(wantedPosition);
  top_ += scroll_.position - old;
  if (graphOpen_) {
    graphScrollPosition_ = scroll_.position;
    runQuarterMile();
  }
}

void AnalysisView::scrollAnalysisView(ScrollCode code, long trackPosition,
                                      long graphTrackPosition) {
  if (file_ == nullptr || busy_) return;
  const long old = scroll_.position;
  long wanted = old;
  switch (code) {
    case ScrollCode::LineUp:
      wanted = old - 1;
      break;
    case ScrollCode::LineDown:
      wanted = old + 1;
      break;
    case ScrollCode::PageUp:
      wanted = old - scroll_.page;
      break;
    case ScrollCode::PageDown:
      wanted = old + scroll_.page;
      break;
    case ScrollCode::ThumbTrack:
      wanted = trackPosition;
      // A main thumb that still stands at the current position means the graph's thumb may be the
      // one dragged. At position 40 with tracks 40 and 55, the view goes to 55.
      if (wanted == old && graphOpen_) wanted = graphTrackPosition;
      break;
    case ScrollCode::Top:
      wanted = scroll_.minimum;
      break;
    case ScrollCode::Bottom:
      // This asks for more than the bar allows; clamp in moveTo brings it back to the last full
      // page, 74 for 100 lines.
      wanted = scroll_.maximum;
      break;
    default:
      // Other codes leave the position alone, yet moveTo still recomputes an open graph.
      break;
  }
  moveTo(wanted);
}

void AnalysisView::analysisButtonDown(int row) {
  if (file_ == nullptr || busy_) return;
  // The row is stored unchecked; applyReleaseRule tests its range.
  pressRow_ = row;
}

ReleaseOutcome AnalysisView::analysisButtonUp(bool dragged) {
  if (file_ == nullptr) return ReleaseOutcome::NoFile;
  if (busy_) return ReleaseOutcome::Ignored;
  // The flag set by a double click is used up by one release. A release during a build returns
  // above and leaves it set.
  if (ignoreNextRelease_) {
    ignoreNextRelease_ = false;
    return ReleaseOutcome::Ignored;
  }
  return applyReleaseRule(dragged);
}

// The row pressed decides, not the one under the pointer at release. A drag or a press off the
// rows keeps the current selection, while a press below the last line removes it together with the
// highlight.
ReleaseOutcome AnalysisView::applyReleaseRule(bool dragged) {
  if (dragged) return ReleaseOutcome::TooFar;
  if (pressRow_ < 0 || pressRow_ >= kAnalysisRows) return ReleaseOutcome::OutsideRows;
  const long line = top_ + pressRow_;
  if (line >= lines_) {
    selection_ = -1;
    clearHighlight();
    return ReleaseOutcome::BeyondEnd;
  }
  selection_ = line;
  highlightLine(line);
  if (graphOpen_) runQuarterMile();
  return ReleaseOutcome::Selected;
}

void AnalysisView::analysisDoubleClick(int row) {
  if (file_ == nullptr || busy_) return;
  pressRow_ = row;
  const ReleaseOutcome outcome = applyReleaseRule(false);
  // A double click off the rows still runs the button, which then works from the existing
  // selection or, without one, from the top line.
  if (outcome != ReleaseOutcome::TooFar && outcome != ReleaseOutcome::BeyondEnd) {
    quarterMileButton();
  }
  // The release that ends the double click must not act again.
  ignoreNextRelease_ = true;
}

void AnalysisView::selectLine(long line) {
  if (file_ == nullptr || busy_ || line < 0 || line >= lines_) return;
  selection_ = line;
  highlightLine(line);
  if (line < top_ || line >= top_ + kAnalysisRows) {
    // The line comes to the middle of the rows; the top line moves with the scroll position.
    const long wantedTop = std::max(0L, line - kAnalysisRows / 2);
    // moveTo takes a bar position, so the wanted shift of the top line is added to the current
    // one. It also recomputes an open graph, which is why just the other branch does so itself.
    moveTo(scroll_.position + wantedTop - top_);
  } else if (graphOpen_) {
    runQuarterMile();
  }
}

void AnalysisView::clearHighlight() {
  // One line at most carries the highlight, and its own flag waits in replacedFlag_. Code that
  // replaces or rewrites the file must set highlightPos_ to -1 first, or this would write an old
  // flag into the new lines.
  if (highlightPos_ >= 0) file_->write(highlightPos_, &replacedFlag_, 1);
  highlightPos_ = -1;
}

void AnalysisView::highlightLine(long line) {
  // The old highlight goes before the flag is read. If the same line were picked twice, the read
  // would otherwise find the highlight itself and the line's own flag would be lost.
  clearHighlight();
  const long position = line * kAnalysisLineSize;
  char flag = 0;
  // On a failed read highlightPos_ stays -1, so nothing is restored later.
  if (file_->read(position, &flag, 1) != 1) return;
  replacedFlag_ = flag;
  highlightPos_ = position;
  const char highlight = static_cast<char>(LineFlag::Highlight);
  file_->write(position, &highlight, 1);
}

void AnalysisView::findMark() {
  if (busy_) return;
  if (file_ == nullptr) {
    showMessage(kNoLogText, kNoLogCaption);
    return;
  }
  if (top_ + kAnalysisRows < lines_ - 1) {
    for (long n = top_ + 1; n < lines_; ++n) {
      char flag = 0;
      if (file_->read(n * kAnalysisLineSize, &flag, 1) != 1) break;
      // Any flag but Plain stops the search, so the highlighted line does as well.
      if (flag != static_cast<char>(LineFlag::Plain)) {
        moveTo(n);
        return;
      }
    }
  }
  showMessage(kEndOfFileText, kEndOfFileCaption);
}

void AnalysisView::quarterMileButton() {
  if (busy_) return;
  if (file_ == nullptr) {
    showMessage(kNoLogText, kNoLogCaption);
    return;
  }
  if (selection_ < 0) {
    // In an empty file there is no line to select, and the computation below runs with no
    // selection.
    if (top_ >= 0 && top_ < lines_) {
      selection_ = top_;
      highlightLine(top_);
    }
  } else {
    top_ = selection_;
  }
  // Near the end the bar stops at its last position while top_ keeps the selected line, so the run
  // still starts there.
  scroll_.position = scroll_.clamp(top_);
  graphScrollPosition_ = scroll_.position;
  runQuarterMile();
}

// The run starts at the top line, not at the selection, so scrolling with the graph open moves its
// start. Callers make sure that a file is open.
void AnalysisView::runQuarterMile() {
  graphOpen_ = true;
  quarterMile_ = computeQuarterMile(*file_, top_, context_.settings.kphOrMph == 1);
  ++quarterMileRuns_;
}

std::vector<AnalysisRow> AnalysisView::visibleRows() {
  std::vector<AnalysisRow> rows;
  // While the file is being written the rows area stays clear.
  if (file_ == nullptr || top_ < 0 || busy_) return rows;
  // The colour is handed from row to row, so the rows must be worked through in order from the
  // top.
  RowColour background = kAnalysisBackground;
  // The page in one read; a line cut short at the end is no row.
  constexpr auto kLine = static_cast<size_t>(kAnalysisLineSize);
  std::array<char, kLine * kAnalysisRows> page{};
  const size_t got = file_->read(top_ * kAnalysisLineSize, page.data(), page.size());
  // A read of 300 bytes gives two rows, at 0 and 109; the third would end at 327 and is left out.
  for (size_t at = 0; at + kLine <= got; at += kLine) {
    background = analysisRowBackground(page.data() + at, background);
    rows.push_back({analysisRowText(page.data() + at), background});
  }
  return rows;
}

std::string AnalysisView::header2() const {
  return analysisHeader2(context_.settings.kphOrMph == 1, context_.settings.temperScale == 1);
}

std::string AnalysisView::titleName() const {
  return context_.settings.analysisName.substr(0, kTitleNameLength);
}

}  // namespace arv
