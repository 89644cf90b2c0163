// Opening and closing the flash display, its paint, its controls' notifications and keys, and
// the run on its worker thread.
#include "displays/flash/flash_view.h"

#include <algorithm>
#include <cstdio>

#include "displays/flash/flash_picture.h"
#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/text_style.h"
#include "flash/flash_link.h"

namespace arv {
namespace {

// Lets the user pick a bank, an action and a file, then carries the run out on a worker thread.
// Clicks are copied into the settings, and apply() takes its job from there, so the controls are
// not read by the worker. Opening saves the source mode and log pause, and closing puts them back
// after the worker has been joined. A finished run posts runFinished() to the UI thread to be
// joined, while stopRun() cancels and joins directly; whichever comes first does the join and
// gives input back to the window.
constexpr int kFileNameChars = 40;
constexpr Point kProgramBlanksAt{334, 157};
constexpr Point kReadBlanksAt{334, 209};
constexpr int kFileNameX = 339;
constexpr int kRestartSlotWaitMs = 500;

bool isBox(FlashControlRole role) {
  return role == FlashControlRole::Box || role == FlashControlRole::ProgramNameBox ||
         role == FlashControlRole::ReadNameBox;
}

}  // namespace

FlashView::FlashView(WindowSurface& surface, Settings& settings, ProgramState& state,
                     FrameSource& source, CommThread& comm, Dialogs& dialogs, Clock& clock,
                     MessageListView& messages)
    : surface_(surface),
      settings_(settings),
      state_(state),
      source_(source),
      comm_(comm),
      dialogs_(dialogs),
      clock_(clock),
      messages_(messages) {}

// A std::thread destroyed while still joinable ends the program, so the worker is joined before
// the members go.
FlashView::~FlashView() { stopRun(); }

// Gives null for a box role and for a display whose controls are not created. The cast holds
// because createControls() fills the non-box entries from createButton(). Controls other than the
// bank buttons have bank 0 in the table, which is why the default argument finds them.
ButtonControl* FlashView::button(FlashControlRole role, int bank) const {
  for (size_t i = 0; i < kFlashControls.size(); ++i) {
    const FlashControlSpec& spec = kFlashControls[i];
    if (spec.role == role && spec.bank == bank && !isBox(role)) {
      return static_cast<ButtonControl*>(controls_[i].get());
    }
  }
  return nullptr;
}

void FlashView::createControls(ControlFactory& factory) {
  // The log state and source mode are saved as they are changed, for destroyControls() to restore.
  savedLogPaused_ = comm_.logPaused();
  comm_.setLogPaused(true);  // received bytes are not copied into a running log
  savedSourceMode_ = source_.setMode(SourceMode::Flash);
  for (size_t i = 0; i < kFlashControls.size(); ++i) {
    const FlashControlSpec& spec = kFlashControls[i];
    if (isBox(spec.role)) {
      controls_[i] = factory.createGroupBox(spec.id, spec.text, spec.rect);
      continue;
    }
    std::unique_ptr<ButtonControl> b =
        factory.createButton(spec.id, spec.text, spec.rect, spec.style);
    // The filter keeps the table index, from which focusNext() counts to find the neighbouring
    // control.
    b->setKeyFilter([this, i](const KeyEvent& key) { return onKey(i, key); });
    controls_[i] = std::move(b);
  }
  // A stored bank outside 0 to 7 leaves the bank buttons unchecked, and focusSelectedBank() then
  // moves no focus.
  if (settings_.flshBank >= 0 && settings_.flshBank < 8) {
    button(FlashControlRole::Bank, settings_.flshBank)->setChecked(true);
  }
  // With a stored action other than 1 or 2 neither button is checked, and apply() starts nothing
  // until one is chosen.
  if (action() == 1) button(FlashControlRole::Program)->setChecked(true);
  if (action() == 2) button(FlashControlRole::Read)->setChecked(true);
  button(FlashControlRole::Verify)->setChecked(settings_.flshVerify == 1);
  button(FlashControlRole::SetBank)->setChecked(settings_.flshSetBank == 1);
  enableForAction();
  shiftHeld_ = false;
  messages_.attach(&surface_);
  surface_.invalidate(true);
  ticks_ = std::make_unique<TimerTicks>();
  focusSelectedBank();
}

void FlashView::destroyControls() {
  // The worker uses the timer, the message list and the source's ring, so it has to be joined
  // before these are released or switched back.
  stopRun();
  // The displays left for show live values again; the stream is asked for once more in case
  // the ECM's loader was still answering when the run ended.
  if (ranSinceOpening_) restartStream();
  ranSinceOpening_ = false;
  messages_.attach(nullptr);
  for (std::unique_ptr<Control>& control : controls_) control.reset();
  ticks_.reset();
  source_.setMode(savedSourceMode_);
  comm_.setLogPaused(savedLogPaused_);
}

void FlashView::paint(Canvas& canvas) {
  drawFlashPicture(canvas, kFlashPictureAt);
  {
    TextStyleScope style(canvas, FontId::Title, kTextBlack, kPanelGrey, kLeftTop);
    canvas.textOut(kFlashTitleAt.x, kFlashTitleAt.y, kFlashTitle);
  }
  messages_.paint(canvas);
  paintFileNames(canvas);
}

// The file names, the chosen action's in black and the other in grey; the choice of action
// also decides which of "Verify" and the two name boxes can be used.
void FlashView::paintFileNames(Canvas& canvas) {
  const bool reading = action() == 2;
  // Forty spaces in the fixed font wipe the old name first; otherwise the tail of a longer name
  // would stay behind a shorter one. Names are cut to the same 40 characters.
  const std::string blanks(kFileNameChars, ' ');
  TextStyleScope style(canvas, FontId::Fixed, kTextBlack, kPanelGrey, kLeftTop);
  canvas.textOut(kProgramBlanksAt.x, kProgramBlanksAt.y, blanks);
  canvas.textOut(kReadBlanksAt.x, kReadBlanksAt.y, blanks);
  canvas.setTextColour(reading ? kFileNameGrey : kTextBlack);
  canvas.textOut(kFileNameX, kProgramBlanksAt.y, settings_.flshBinFile.substr(0, kFileNameChars));
  canvas.setTextColour(reading ? kTextBlack : kFileNameGrey);
  canvas.textOut(kFileNameX, kReadBlanksAt.y, settings_.readBinFile.substr(0, kFileNameChars));
}

// "Verify" and the program name box serve programming, the read name box reading.
void FlashView::enableForAction() {
  // Anything but action 2 counts as programming here, so with no action chosen "Verify" and the
  // program name box are enabled.
  const bool reading = action() == 2;
  for (size_t i = 0; i < kFlashControls.size(); ++i) {
    if (!controls_[i]) continue;
    const FlashControlRole role = kFlashControls[i].role;
    if (role == FlashControlRole::Verify || role == FlashControlRole::ProgramNameBox) {
      controls_[i]->setEnabled(!reading);
    } else if (role == FlashControlRole::ReadNameBox) {
      controls_[i]->setEnabled(reading);
    }
  }
}

void FlashView::drawFileNames() {
  enableForAction();
  surface_.withCanvas([this](Canvas& canvas) { paintFileNames(canvas); });
}

void FlashView::readChoices() {
  // With no bank button checked, the stored bank stays as it was.
  for (int bank = 0; bank < 8; ++bank) {
    if (button(FlashControlRole::Bank, bank)->isChecked())
      settings_.flshBank = static_cast<int16_t>(bank);
  }
  settings_.flshVerify = button(FlashControlRole::Verify)->isChecked() ? 1 : 0;
  settings_.flshSetBank = button(FlashControlRole::SetBank)->isChecked() ? 1 : 0;
}

void FlashView::onNotification(const ControlNotification& notification) {
  // Clicks are dropped during a run, so its settings and controls hold still, and also when the
  // display is closed and its controls are gone.
  if (notification.code != Notification::Clicked || running() || !controls_[0]) return;
  const auto spec =
      std::find_if(kFlashControls.begin(), kFlashControls.end(),
                   [&](const FlashControlSpec& s) { return s.id == notification.id; });
  if (spec == kFlashControls.end()) return;
  // The choices are stored before the clicked control is acted on, so "Apply" works from what the
  // buttons show now. The names are redrawn when the action really changes.
  readChoices();
  if (button(FlashControlRole::Program)->isChecked() && settings_.flshAction != 1) {
    settings_.flshAction = 1;
    drawFileNames();
  } else if (button(FlashControlRole::Read)->isChecked() && settings_.flshAction != 2) {
    settings_.flshAction = 2;
    drawFileNames();
  }
  switch (spec->role) {
    case FlashControlRole::SelectBin:
      if (action() == 2) {
        chooseReadBin();
      } else {
        chooseProgramBin();
      }
      button(FlashControlRole::SelectBin)->setFocus();
      break;
    case FlashControlRole::Close:
      // Nothing below touches the controls, since this command may leave the display and release
      // them.
      if (host_.showMainDisplay) host_.showMainDisplay();
      break;
    case FlashControlRole::Apply:
      apply();
      break;
    default:
      break;
  }
}

void FlashView::apply() {
  // A missing name is told beside an empty list, not beside the lines of an earlier run.
  messages_.clearMessages();
  FlashAction run = FlashAction::None;
  std::string path;
  if (action() == 1) {
    if (settings_.flshBin.empty()) {
      dialogs_.messageBox("Need a Program Bank BIN Name", "File Error", MessageButtons::Ok,
                          MessageIcon::Information);
      return;
    }
    run = FlashAction::Program;
    path = settings_.flshBin;
  } else if (action() == 2) {
    if (settings_.readBinPath.empty()) {
      dialogs_.messageBox("Need a Read Bank BIN Name", "File Error", MessageButtons::Ok,
                          MessageIcon::Information);
      return;
    }
    run = FlashAction::Read;
    path = settings_.readBin;
  } else {
    return;
  }
  // The job and path are copied into the worker, so later changes to the settings cannot reach a
  // run that has started.
  FlashJob job;
  job.bank = settings_.flshBank;
  job.verify = settings_.flshVerify == 1;
  job.setActive = settings_.flshSetBank == 1;
  // Input is blocked before the thread starts; runFinished() or stopRun() unblocks it after the
  // join.
  if (host_.blockInput) host_.blockInput(true);
  runAction_ = run;
  runBank_ = job.bank;
  // Both flags are set before the thread exists. Set afterwards, they could overwrite the false
  // that a quick run stores at its end, or undo a cancel.
  running_.store(true);
  cancel_.store(false);
  ranSinceOpening_ = true;
  worker_ = std::thread([this, job, run, path]() mutable {
    {
      // The inner block destroys the link before the stream is restarted.
      FlashLink link(comm_.commands(), source_.ring(), *ticks_, clock_, messages_);
      link.setCancelFlag(&cancel_);
      runFlashAction(link, job, run, path);
    }
    // Every run began by stopping the stream; the loader (stopped or not) gets it back.
    restartStream();
    running_.store(false);
    // A thread cannot join itself, so the join is handed to the UI thread. Without a post hook the
    // worker stays joinable until stopRun() collects it.
    if (host_.post) host_.post([this] { runFinished(); });
  });
}

void FlashView::runFinished() {
  if (!worker_.joinable()) return;  // stopped and joined already
  worker_.join();
  if (host_.blockInput) host_.blockInput(false);
  if (controls_[0]) focusSelectedBank();
}

void FlashView::restartStream() {
  // The slot may still hold the run's last packet (the loader's stop) for a moment: the start
  // goes once the communication thread has written that.
  for (int tries = 0; tries < 3 && comm_.waitForFreeSlot(kRestartSlotWaitMs); ++tries) {
    if (!comm_.running() || comm_.commands().streamControl(1) == 0) return;
  }
}

std::vector<std::string> FlashView::stopRun() {
  if (!worker_.joinable()) return {};
  // Read before the cancel, to tell a run cut short from one that had ended by itself and was
  // waiting for runFinished(). The latter is joined too but gives an empty report.
  const bool wasRunning = running_.load();
  cancel_.store(true);
  worker_.join();
  running_.store(false);
  if (host_.blockInput) host_.blockInput(false);
  if (!wasRunning) return {};
  std::vector<std::string> report;
  const std::vector<MessageList::Line> lines = messages_.lines();
  // Searching from the end finds the last line that is not blank; its padding is cut off, so "Step
  // 3   " is reported as "Step 3".
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    const size_t end = it->text.find_last_not_of(' ');
    if (end == std::string::npos) continue;
    report.push_back(it->text.substr(0, end + 1));
    break;
  }
  const std::string bank = "bank " + std::to_string(runBank_);
  report.push_back(runAction_ == FlashAction::Program
                       ? "programming " + bank +
                             " was stopped part way: the bank may be incomplete, and the ECM "
                             "stays in its loader until the bank is programmed again"
                       : "reading " + bank +
                             " was stopped part way: the bank is unchanged and the file was not "
                             "written");
  return report;
}

void FlashView::focusSelectedBank() {
  for (int bank = 0; bank < 8; ++bank) {
    ButtonControl* b = button(FlashControlRole::Bank, bank);
    if (b != nullptr && b->isChecked()) {
      b->setFocus();
      return;
    }
  }
}

// Tab, Enter and Escape move the focus among the display's controls (backwards with Shift)
// instead of reaching the control.
bool FlashView::onKey(size_t index, const KeyEvent& key) {
  // Shift is noted on its way down and up but still passed on to the control.
  if (key.kind != KeyEventKind::Character && key.key == Key::Shift) {
    shiftHeld_ = key.kind == KeyEventKind::KeyDown;
    return false;
  }
  // A key press also arrives as a character, which is swallowed here without moving the focus
  // again; the move is made on the key-down below.
  if (key.kind == KeyEventKind::Character) {
    return key.character == '\t' || key.character == '\r' || key.character == '\x1b';
  }
  const bool moves = key.key == Key::Tab || key.key == Key::Enter || key.key == Key::Escape;
  if (moves && key.kind == KeyEventKind::KeyDown) focusNext(index, shiftHeld_);
  return moves;
}

void FlashView::focusNext(size_t from, bool backwards) {
  const int count = static_cast<int>(controls_.size());
  for (int step = 1; step < count; ++step) {
    // Adding count before the second remainder keeps the index from going negative. Going back
    // from bank 0 at index 1, step 1 gives 0, a box that is skipped, and step 2 gives -1, which
    // becomes 20, "Apply". Disabled controls are passed over likewise, and when nothing else can
    // take the focus it stays put.
    const int i = ((static_cast<int>(from) + (backwards ? -step : step)) % count + count) % count;
    Control* c = controls_[static_cast<size_t>(i)].get();
    if (c != nullptr && !isBox(kFlashControls[static_cast<size_t>(i)].role) && c->isEnabled()) {
      c->setFocus();
      return;
    }
  }
}

}  // namespace arv
