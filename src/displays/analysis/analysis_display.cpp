// The analysis display's controls, input, jobs and paint.
#include "displays/analysis/analysis_display.h"

#include "analysis/log_find/find_history.h"
#include "displays/analysis/analysis_controls.h"
#include "displays/analysis/analysis_drawing.h"
#include "displays/analysis/analysis_geometry.h"

namespace arv {
namespace {

// Turns input on the analysis window into calls on view_, which holds the rows, selection and
// scroll state, and shows the outcome. A handler changes view_ and then calls afterChange, which
// brings the scroll bar, the find count and the graph and table windows into line and marks the
// rows for repainting. Work that view_ hands over as a job goes through runJob, on a worker thread
// when post_ is set, and ends in finishJob on the side that owns the controls. Until then input is
// disabled and the handlers that would change the view test busy() first. createControls and
// destroyControls bracket the time in which controls exist, hence the null checks.
constexpr const char* kViewLogDialogTitle = "Select Data Log File to Analyze";
constexpr const char* kDumpLogDialogTitle = "Select Data Log File to Create Dump From";

}  // namespace

AnalysisDisplay::AnalysisDisplay(WindowSurface& surface, AnalysisContext context, Dialogs& dialogs,
                                 std::string dataFolder)
    : surface_(surface),
      context_(context),
      dialogs_(dialogs),
      view_(
          context_,
          [this](const UserMessage& m) {
            dialogs_.messageBox(m.text, m.caption, MessageButtons::Ok, MessageIcon::Information);
          },
          dataFolder),
      find_(view_, context_.settings, dialogs, dataFolder + kFindHistoryFileName) {
  context_.cancel = &cancel_;
  // The view splits long work in two: job may run on the worker thread, while done is kept for
  // finishJob, which runs it after the worker has been joined.
  view_.setJobRunner([this](std::function<void()> job, std::function<void()> done) {
    runJob(std::move(job), std::move(done));
  });
}

AnalysisDisplay::~AnalysisDisplay() {
  // Expires the token that a posted finishJob checks, so a call still waiting in the queue does
  // nothing once this object is gone.
  alive_.reset();
  // A long build must not hold the window (or the program's end) until it is through.
  cancelJob();
  // The worker uses this object, and destroying a std::thread that is still joinable ends the
  // program, so the join is needed even after a cancel.
  if (worker_.joinable()) worker_.join();
}

std::optional<std::string> AnalysisDisplay::chooseLog(const char* title) {
  FileDialogRequest request;
  request.title = title;
  request.filters = {{"DataLogs (*.dat)", "*.dat"}, {"All (*.*)", "*.*"}};
  request.startFolder = context_.settings.analysisPath;
  request.proposedName = context_.settings.analysisName;
  request.mustExist = true;
  return dialogs_.openFile(request);
}

// The picture is built afresh from the view at each paint, so a change in the view shows only once
// its area has been invalidated.
void AnalysisDisplay::paint(Canvas& canvas) { drawAnalysisView(canvas, analysisPictureOf(view_)); }

void AnalysisDisplay::createControls(ControlFactory& factory) {
  // Kept beyond this call: runJob creates the progress bar with it, and the log graph and log
  // table open only while it is set.
  factory_ = &factory;
  view_.openAnalysisView();
  const Settings& settings = context_.settings;
  for (size_t i = 0; i < kAnalysisButtons.size(); ++i) {
    const AnalysisControlPlace& place = kAnalysisButtons[i];
    ButtonStyle style;
    style.kind = place.kind;
    // The check boxes start no group of their own, so 503 and 504 continue the one that 502
    // starts.
    style.startsGroup = place.kind == ButtonKind::Push;
    buttons_[i] = factory.createButton(place.id, place.text, place.rect, style);
    if (place.role == AnalysisControlRole::SingleHeader)
      buttons_[i]->setChecked(settings.anaSHeader == 1);
    if (place.role == AnalysisControlRole::CreateCsv) buttons_[i]->setChecked(settings.anaCsv == 1);
    buttons_[i]->setKeyFilter([this](const KeyEvent& key) { return controlKey(key); });
  }
  scrollBar_ = factory.createScrollBar(kAnalysisScrollBarId, kAnalysisScrollBarRect,
                                       Orientation::Vertical, true);
  scrollBar_->setKeyFilter([this](const KeyEvent& key) { return controlKey(key); });
  findButton_ = factory.createButton(kAnalysisFindId, kAnalysisFindText, kAnalysisFindRect, {});
  findButton_->setKeyFilter([this](const KeyEvent& key) { return controlKey(key); });
  findCount_ = factory.createStaticText(kAnalysisFindCountId, "", kAnalysisFindCountRect);
  // Runs once all the controls exist, since it fills in the scroll range and the find count; the
  // focus request can then reach its control too.
  afterChange();
  applyFocus();
  surface_.invalidate(true);
}

void AnalysisDisplay::destroyControls() {
  // Comes first because it waits for the worker and then runs done and afterChange, which may
  // still use the controls or open the graph. The closes below then catch a graph opened that way.
  finishJob();
  if (graph_ != nullptr && graph_->exists()) graph_->close();
  if (logGraph_ != nullptr) logGraph_->close();
  if (logTable_ != nullptr) logTable_->close();
  view_.closeAnalysisView();
  for (std::unique_ptr<ButtonControl>& button : buttons_) button.reset();
  scrollBar_.reset();
  findButton_.reset();
  findCount_.reset();
  // From here on openLogGraph and openLogTable do nothing, so a late key cannot open a window for
  // a closed display.
  factory_ = nullptr;
}

void AnalysisDisplay::onNotification(const ControlNotification& notification) {
  if (view_.busy()) return;
  if (notification.id == kAnalysisScrollBarId && notification.code == Notification::Scrolled) {
    scrollBy(notification.scroll, scrollBar_ ? scrollBar_->trackPosition() : 0);
    return;
  }
  if (notification.code != Notification::Clicked) return;
  if (notification.id == kAnalysisFindId) {
    find_.ask();
    afterFind();
    return;
  }
  for (size_t i = 0; i < kAnalysisButtons.size(); ++i) {
    if (kAnalysisButtons[i].id != notification.id || !buttons_[i]) continue;
    switch (kAnalysisButtons[i].role) {
      case AnalysisControlRole::ViewLog:
        view_.viewLog(chooseLog(kViewLogDialogTitle));
        break;
      case AnalysisControlRole::DumpLog:
        view_.dumpLog(chooseLog(kDumpLogDialogTitle));
        break;
      // The check boxes only pass their new state to the view; they return without a refresh or a
      // change of focus.
      case AnalysisControlRole::SingleHeader:
        view_.setSingleHeader(buttons_[i]->isChecked());
        return;
      case AnalysisControlRole::CreateCsv:
        view_.setCreateCsv(buttons_[i]->isChecked());
        return;
      case AnalysisControlRole::QuarterMile:
        view_.quarterMileButton();
        break;
      case AnalysisControlRole::FindMark:
        view_.findMark();
        break;
    }
    // A log button may have started a job that is still running on the worker. In that case
    // finishJob does the refresh and sets the focus when the job ends.
    if (!view_.busy()) {
      afterChange();
      applyFocus();
    }
    return;
  }
}

void AnalysisDisplay::onKey(const KeyEvent& key) {
  // Tested before anything else, because the busy() check further down drops the other scrolling
  // keys during a job.
  if (key.kind == KeyEventKind::KeyDown && key.key == Key::Escape && view_.busy()) {
    cancelJob();
    return;
  }
  // Tracked even while a job runs, so that a Shift released meanwhile does not stay held. It also
  // precedes findKey, which reads the state to choose the direction of F3.
  if (key.key == Key::Shift && key.kind != KeyEventKind::Character) {
    view_.setShiftHeld(key.kind == KeyEventKind::KeyDown);
  }
  if (windowKey(key) || findKey(key)) return;
  if (key.kind != KeyEventKind::KeyDown || view_.busy()) return;
  AnalysisKey analysisKey = AnalysisKey::Other;
  switch (key.key) {
    case Key::PageUp:
      analysisKey = AnalysisKey::PageUp;
      break;
    case Key::PageDown:
      analysisKey = AnalysisKey::PageDown;
      break;
    case Key::End:
      analysisKey = AnalysisKey::End;
      break;
    case Key::Home:
      analysisKey = AnalysisKey::Home;
      break;
    case Key::Up:
      analysisKey = AnalysisKey::Up;
      break;
    case Key::Down:
      analysisKey = AnalysisKey::Down;
      break;
    default:
      return;
  }
  if (std::optional<ScrollCode> code = scrollCodeForKey(analysisKey)) scrollBy(*code, 0);
}

// True when the key opened the Log Graph (G) or the Log Table (T). The controls pass their keys
// here too, so the keys work whichever control has the focus.
bool AnalysisDisplay::windowKey(const KeyEvent& key) {
  if (key.kind != KeyEventKind::Character) return false;
  if (key.character == 'g' || key.character == 'G') {
    openLogGraph();
    return true;
  }
  if (key.character == 't' || key.character == 'T') {
    openLogTable();
    return true;
  }
  return false;
}

// True when the key was one of Find's: F asks for a condition, F3 and Shift+F3 step through its
// lines. The controls pass their keys here first, since a key a control takes never reaches the
// window.
bool AnalysisDisplay::findKey(const KeyEvent& key) {
  const bool ask =
      key.kind == KeyEventKind::Character && (key.character == 'f' || key.character == 'F');
  const bool step = key.key == Key::F3 && key.kind != KeyEventKind::Character;
  if (!ask && !step) return false;
  // The key counts as taken even when nothing is done. Releasing F3 therefore neither steps a
  // second time nor travels on to the window.
  if (view_.busy() || key.kind == KeyEventKind::KeyUp) return true;
  if (ask) {
    find_.ask();
  } else {
    find_.step(view_.shiftHeld());
  }
  afterFind();
  return true;
}

// The selection moved (or not) and the count may have changed; the keys go on scrolling the rows.
void AnalysisDisplay::afterFind() {
  afterChange();
  if (scrollBar_) scrollBar_->setFocus();
}

void AnalysisDisplay::onMouse(const MouseEvent& mouse) {
  if (view_.busy()) return;
  switch (mouse.kind) {
    case MouseEventKind::LeftDown:
      if (view_.hasFile()) press_ = {mouse.x, mouse.y};
      view_.analysisButtonDown(analysisRowAt(mouse.x, mouse.y));
      return;
    case MouseEventKind::LeftUp:
      // The distance from press_ lets the view tell a click from a drag. The rows are refreshed
      // when a line was selected or when no selection is left.
      if (view_.analysisButtonUp(draggedTooFar(press_.x, press_.y, mouse.x, mouse.y)) ==
              ReleaseOutcome::Selected ||
          view_.selection() < 0) {
        afterChange();
      }
      return;
    case MouseEventKind::LeftDoubleClick:
      // The release that follows the double click is measured from this point as well.
      press_ = {mouse.x, mouse.y};
      view_.analysisDoubleClick(analysisRowAt(mouse.x, mouse.y));
      afterChange();
      return;
    case MouseEventKind::Wheel:
      // Only the direction of the wheel counts: deltas of 120 and 240 both give one scroll code
      // for 1.
      scrollBy(scrollCodeForWheel(mouse.wheelDelta > 0 ? 1 : -1), 0);
      return;
    default:
      return;
  }
}

void AnalysisDisplay::scrollFromGraph(ScrollCode code, int trackPosition) {
  if (view_.busy()) return;
  // The main bar did not move, so a thumb drag takes the graph bar's track position.
  view_.scrollAnalysisView(code, view_.scrollBar().position, trackPosition);
  afterChange();
}

void AnalysisDisplay::scrollBy(ScrollCode code, long trackPosition) {
  // The view takes a track position for each of the two bars. With no graph window open, its own
  // stored graph position is passed back in.
  const long graphTrack =
      graph_ != nullptr && graph_->exists() ? graph_->trackPosition() : view_.graphScrollPosition();
  view_.scrollAnalysisView(code, trackPosition, graphTrack);
  afterChange();
}

void AnalysisDisplay::graphClosedByUser() {
  // afterChange opens the graph whenever graphOpen() holds, so closing the window alone would let
  // it come back at the next refresh.
  view_.closeQuarterMileGraph();
  if (graph_ != nullptr && graph_->exists()) graph_->close();
}

void AnalysisDisplay::openLogGraph() {
  if (logGraph_ == nullptr || factory_ == nullptr) return;
  if (!logGraph_->exists()) logGraph_->open();
  // Called for a window that was already open too, so pressing the key again refreshes it.
  logGraph_->analysisChanged();
}

void AnalysisDisplay::openLogTable() {
  if (logTable_ == nullptr || factory_ == nullptr) return;
  if (!logTable_->exists()) logTable_->open();
  logTable_->analysisChanged();
}

void AnalysisDisplay::selectFromLogGraph(long line) {
  if (view_.busy()) return;
  view_.selectLine(line);
  afterChange();
}

void AnalysisDisplay::rebuildAfterSettingsChange() {
  if (!view_.hasFile() || view_.busy()) return;
  view_.rebuildAnalysisFile();
  // If the rebuild runs on the worker, finishJob does this refresh instead.
  if (!view_.busy()) afterChange();
}

// The scroll bar, the rows and the graph window follow the view.
void AnalysisDisplay::afterChange() {
  if (scrollBar_) {
    const AnalysisScrollBar& bar = view_.scrollBar();
    // Range and page are set before the position, so that the new position is applied against the
    // new limits and not the old ones.
    scrollBar_->setRange(static_cast<int>(bar.minimum), static_cast<int>(bar.maximum));
    scrollBar_->setPage(static_cast<int>(bar.page));
    scrollBar_->setPosition(static_cast<int>(bar.position));
  }
  surface_.invalidateArea(kAnalysisRowsArea, false);
  if (findCount_) findCount_->setText(find_.countText());
  if (logGraph_ != nullptr && logGraph_->exists()) logGraph_->analysisChanged();
  if (logTable_ != nullptr && logTable_->exists()) logTable_->analysisChanged();
  // Without a graph window the method ends here, so steps that do not concern the graph belong
  // above this line.
  if (graph_ == nullptr) return;
  if (view_.graphOpen()) {
    if (!graph_->exists()) graph_->open();
    graph_->refresh();
  } else if (graph_->exists()) {
    graph_->close();
  }
}

void AnalysisDisplay::applyFocus() {
  switch (view_.takeFocusRequest()) {
    case AnalysisFocus::ViewLog:
      // The indexes here and below rely on the order of kAnalysisButtons: View Log is element 0
      // and Dump Log element 1.
      if (buttons_[0]) buttons_[0]->setFocus();
      break;
    case AnalysisFocus::DumpLog:
      if (buttons_[1]) buttons_[1]->setFocus();
      break;
    case AnalysisFocus::ScrollBar:
      if (scrollBar_) scrollBar_->setFocus();
      break;
    case AnalysisFocus::None:
      break;
  }
}

// Tab, Enter and Escape move the focus between the controls (backwards while Shift is held) and
// go no further; Shift itself is tracked for that.
bool AnalysisDisplay::controlKey(const KeyEvent& key) {
  if (windowKey(key) || findKey(key)) return true;
  if (key.kind == KeyEventKind::Character) {
    // The key-down event has already moved the focus; its character is only swallowed here.
    return key.character == '\t' || key.character == '\r' || key.character == '\x1b';
  }
  if (key.key == Key::Shift) {
    view_.setShiftHeld(key.kind == KeyEventKind::KeyDown);
    return false;
  }
  if (key.key != Key::Tab && key.key != Key::Enter && key.key != Key::Escape) return false;
  // The release is taken as well but moves nothing, so one press moves the focus by one control.
  if (key.kind == KeyEventKind::KeyDown) moveFocus(!view_.shiftHeld());
  return true;
}

void AnalysisDisplay::moveFocus(bool forward) {
  std::array<Control*, kAnalysisButtonCount + 1> order{};
  for (size_t i = 0; i < buttons_.size(); ++i) order[i] = buttons_[i].get();
  order[kAnalysisButtonCount] = scrollBar_.get();
  const int count = static_cast<int>(order.size());
  // Also the starting point when none of these controls has the focus. The Find button is not in
  // the list, so Tab from there goes to element 1, Dump Log.
  int current = 0;
  for (int i = 0; i < count; ++i) {
    if (order[static_cast<size_t>(i)] != nullptr && order[static_cast<size_t>(i)]->hasFocus()) {
      current = i;
    }
  }
  // Wraps round the 7 controls: forward from 6 gives 7 % 7 = 0, and backward from 0 gives (0 + 6)
  // % 7 = 6. Adding count - 1 instead of subtracting 1 keeps the remainder from going negative.
  const int next = (current + (forward ? 1 : count - 1)) % count;
  if (Control* control = order[static_cast<size_t>(next)]) control->setFocus();
}

void AnalysisDisplay::runJob(std::function<void()> job, std::function<void()> done) {
  if (factory_ != nullptr) {
    progressBar_ = factory_->createProgressBar(kAnalysisProgressId, kAnalysisProgressRect);
    progress_ = std::make_unique<PixelStepProgress>(*progressBar_, kAnalysisProgressRect.width);
    context_.progress = progress_.get();
  }
  setInputEnabled(false);
  // A graph of the old lines goes at once (another log, or a rebuild that reopens it).
  if (graph_ != nullptr && graph_->exists() && !view_.graphOpen()) graph_->close();
  // The rows area is cleared while the file is written.
  surface_.invalidateArea(kAnalysisRowsArea, false);
  // Stored before the job starts, because finishJob takes an empty jobDone_ to mean that there is
  // nothing to finish.
  jobDone_ = std::move(done);
  // Cleared for each job, or a cancel meant for the previous one would carry over.
  cancel_.store(false);
  // With no way to post back, the job runs to its end on the calling thread and is finished before
  // runJob returns.
  if (!post_) {
    job();
    finishJob();
    return;
  }
  std::weak_ptr<char> alive = alive_;
  worker_ = std::thread([this, alive, job = std::move(job)] {
    job();
    // The worker leaves the controls alone and only queues the finish; the token is checked when
    // the queued call runs.
    post_([this, alive] {
      if (alive.lock()) finishJob();
    });
  });
}

void AnalysisDisplay::finishJob() {
  if (worker_.joinable()) worker_.join();
  // destroyControls may have finished the job before the posted call arrives; that call then stops
  // here.
  if (!jobDone_) return;
  // Moved out and cleared before done() is called, so that a job started from within done() can
  // store its own callback.
  std::function<void()> done = std::move(jobDone_);
  jobDone_ = nullptr;
  // Taken down in order of use: first the pointer in the context, then the progress object, then
  // the bar it draws on.
  context_.progress = nullptr;
  progress_.reset();
  progressBar_.reset();
  // Comes before applyFocus, since a disabled control cannot take the focus.
  setInputEnabled(true);
  done();
  afterChange();
  applyFocus();
  // The log's name above the rows changes with a new file.
  surface_.invalidate(false);
}

void AnalysisDisplay::setInputEnabled(bool enabled) {
  for (std::unique_ptr<ButtonControl>& button : buttons_) {
    if (button) button->setEnabled(enabled);
  }
  if (scrollBar_) scrollBar_->setEnabled(enabled);
  if (findButton_) findButton_->setEnabled(enabled);
  if (blockInput_) blockInput_(!enabled);
}

}  // namespace arv
