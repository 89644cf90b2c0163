// The main window's keys, mouse and control notifications, and its paint.
#include <array>

#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/text_style.h"
#include "shell/shell.h"

namespace arv {
namespace {

namespace id = menu_id;

// Gates the quick keys, the return of focus, the notifications and the panel painting. Flash and
// Analysis are left out because the callers route them separately, so a mode missing here gets
// none of these.
bool isLiveDisplay(DisplayMode mode) {
  return mode == DisplayMode::Trip || mode == DisplayMode::Main || mode == DisplayMode::VeLearn ||
         mode == DisplayMode::Knock || mode == DisplayMode::Diagnostics;
}

// "1" to "5": the quick-display commands.
constexpr std::array<int, 5> kQuickKeys = {id::kQuickVtx, id::kQuickTrip, id::kQuickVe,
                                           id::kQuickSpk, id::kQuickDiag};

// Must name the same three keys that onCharacter hands to the recorder. One handled there but not
// listed here would do nothing while a button has the focus.
bool isLogKey(char c) { return c == '\t' || c == ' ' || c == '\r'; }

struct DisplayTitle {
  DisplayMode mode;
  int x;
  const char* text;
};

constexpr int kTitleY = 6;
// One entry for each mode isLiveDisplay accepts. A live mode without an entry would be painted
// with no title.
constexpr std::array<DisplayTitle, 5> kTitles = {{
    {DisplayMode::Trip, 232, "Trip Distance and Fuel Information"},
    {DisplayMode::Main, 224, "Arvane Vantix Display"},
    {DisplayMode::VeLearn, 268, "Volumetric Efficiency Learn"},
    {DisplayMode::Knock, 298, "Areas of Spark Knock"},
    {DisplayMode::Diagnostics, 300, "Sensor Diagnostics"},
}};

}  // namespace

// Analysis gets the whole event, other kinds than characters included. The return stands outside
// the inner test, so a digit can't run a quick command in that mode even when there is no analysis
// display.
void Shell::onKey(const KeyEvent& key) {
  if (program_.state.displayMode.load() == DisplayMode::Analysis) {
    if (AnalysisDisplay* analysis = program_.analysisDisplay.get()) analysis->onKey(key);
    return;
  }
  if (key.kind == KeyEventKind::Character) onCharacter(key.character);
}

void Shell::onCharacter(char c) {
  if (!isLiveDisplay(program_.state.displayMode.load())) return;
  if (c >= '1' && c <= '5') {
    // The range test above keeps the index within 0 to 4: '3' - '1' is 2, which selects kQuickVe.
    dispatchMenuCommand(kQuickKeys[static_cast<size_t>(c - '1')]);
    return;
  }
  LogRecorder& recorder = program_.recorder;
  // Tested after the digits, so those work whether or not a log is open.
  if (!recorder.logging()) return;
  bool redraw = false;
  if (c == '\t') {
    redraw = recorder.requestMark();  // true when it ended a pause
  } else if (c == ' ') {
    redraw = recorder.requestTimeRecord();
  } else if (c == '\r') {
    redraw = recorder.pause(program_.settings.enterPause);
  }
  if (redraw) paintLoggingValue();
}

KeyFilter Shell::buttonKeyForwarder() {
  // The result tells whether the key is withheld from the control: Tab gives true even when
  // nothing is being logged, while '3' is forwarded and still gives false. The lambda holds
  // `this`, so the shell must outlive its use.
  return [this](const KeyEvent& key) {
    // Tab is the mark key here: it never moves the focus to the next control.
    const bool tab =
        key.kind == KeyEventKind::Character ? key.character == '\t' : key.key == Key::Tab;
    // A Tab that comes as a key event is withheld but not forwarded; just the character event can
    // set a mark.
    if (key.kind != KeyEventKind::Character) return tab;
    const char c = key.character;
    const bool forward = (c >= '1' && c <= '5') || (isLogKey(c) && program_.recorder.logging());
    // After the control's own event: the key may switch the display, which removes the control.
    if (forward) host_.post([this, c] { onCharacter(c); });
    return tab;
  };
}

void Shell::onMouse(const MouseEvent& mouse) {
  if (program_.state.displayMode.load() == DisplayMode::Analysis) {
    if (AnalysisDisplay* analysis = program_.analysisDisplay.get()) analysis->onMouse(mouse);
    return;
  }
  if (mouse.kind != MouseEventKind::Move) return;
  if (!isLiveDisplay(program_.state.displayMode.load())) return;
  // With the window already in front, moving the pointer leaves the focus where it is.
  if (!host_.isForeground()) surface_.takeFocus();
}

void Shell::onNotification(const ControlNotification& notification) {
  const DisplayMode mode = program_.state.displayMode.load();
  if (mode == DisplayMode::Flash && program_.flashView) {
    program_.flashView->onNotification(notification);
    return;
  }
  if (mode == DisplayMode::Analysis) {
    if (DisplayScreen* screen = program_.screen(mode)) screen->onNotification(notification);
    return;
  }
  if (!isLiveDisplay(mode)) return;
  // A click on a display's control gives the keyboard back to the window, so that the logging
  // keys that follow (Tab, Space) are never taken by the control (Space would press it again).
  if (notification.code == Notification::Clicked ||
      notification.code == Notification::DoubleClicked) {
    host_.post([this] { takeLiveFocus(); });
  }
  // The strip is asked first; the display's screen sees only what the strip did not take.
  if (strip_.onNotification(notification)) return;
  if (DisplayScreen* screen = program_.screen(mode)) screen->onNotification(notification);
}

// Runs from a posted call, after the click has been handled. The click may have switched the
// display, so the mode is read again here.
void Shell::takeLiveFocus() {
  if (isLiveDisplay(program_.state.displayMode.load())) surface_.takeFocus();
}

void Shell::paint(Canvas& canvas) {
  Program& p = program_;
  const DisplayMode mode = p.state.displayMode.load();
  // Read and cleared in one step, ahead of the branches, so a paint of any display uses the flag
  // up. A change set after this point stays for the next paint.
  const bool settingsChanged = p.state.settingsChanged.exchange(false);
  if (mode == DisplayMode::Flash && p.flashView) {
    p.flashView->paint(canvas);
    return;
  }
  if (mode == DisplayMode::Analysis && p.analysisDisplay) {
    // The rebuild starts a job and repaints; it must not run inside this paint.
    if (settingsChanged) host_.post([this] { rebuildAnalysisAfterSettingsChange(); });
    p.analysisDisplay->paint(canvas);
    return;
  }
  if (!isLiveDisplay(mode)) return;
  refreshPanelLog();
  p.statusPanel->paintStatusPanel(canvas);
  for (const DisplayTitle& title : kTitles) {
    if (title.mode != mode) continue;
    TextStyleScope style(canvas, FontId::Title, kTextBlack, kPanelGrey, kLeftTop);
    canvas.textOut(title.x, kTitleY, title.text);
  }
  if (DisplayScreen* screen = p.screen(mode)) screen->paint(canvas);
  if (mode == DisplayMode::Main && p.playback.playing()) {
    TextStyleScope style(canvas, FontId::SmallFixed, kTextBlack, kPanelGrey, kLeftTop);
    canvas.textOut(kPlaybackRateLabelAt.x, kPlaybackRateLabelAt.y, kPlaybackRateLabel);
  }
  // Painted last, so that the veil lies over the panel already drawn.
  if (p.statusPanel->valuesStale()) p.statusPanel->paintStaleVeil(canvas);
}

// The mode is checked again because the display may have been left between the paint that posted
// this call and its running.
void Shell::rebuildAnalysisAfterSettingsChange() {
  if (program_.state.displayMode.load() != DisplayMode::Analysis) return;
  if (AnalysisDisplay* analysis = program_.analysisDisplay.get()) {
    analysis->rebuildAfterSettingsChange();
  }
}

// Draws the one value directly instead of invalidating the window, so a log key does not cause a
// full repaint. The state is refreshed first, as the key has just changed it.
void Shell::paintLoggingValue() {
  refreshPanelLog();
  surface_.withCanvas([this](Canvas& canvas) { program_.statusPanel->paintLoggingValue(canvas); });
}

void Shell::refreshPanelLog() {
  Program& p = program_;
  p.panelLog = panelLogStateOf(p.recorder, p.playback, p.veLearn, p.settings);
}

}  // namespace arv
