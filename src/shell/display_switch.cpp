// The display switch, the two port steps, and which menu commands are built in.
#include <algorithm>
#include <array>

#include "shell/shell.h"

namespace arv {
namespace {

namespace id = menu_id;

struct LiveCommand {
  int id;
  DisplayMode mode;
};

constexpr std::array<LiveCommand, 10> kLiveCommands = {{
    {id::kVantix, DisplayMode::Main},
    {id::kQuickVtx, DisplayMode::Main},
    {id::kTripInfo, DisplayMode::Trip},
    {id::kQuickTrip, DisplayMode::Trip},
    {id::kVeLearn, DisplayMode::VeLearn},
    {id::kQuickVe, DisplayMode::VeLearn},
    {id::kSpkKnock, DisplayMode::Knock},
    {id::kQuickSpk, DisplayMode::Knock},
    {id::kDiagnostic, DisplayMode::Diagnostics},
    {id::kQuickDiag, DisplayMode::Diagnostics},
}};

// The Display menu's item of each live display.
int displayItemOf(DisplayMode mode) {
  switch (mode) {
    case DisplayMode::Main:
      return id::kVantix;
    case DisplayMode::Trip:
      return id::kTripInfo;
    case DisplayMode::VeLearn:
      return id::kVeLearn;
    case DisplayMode::Knock:
      return id::kSpkKnock;
    case DisplayMode::Diagnostics:
      return id::kDiagnostic;
    default:
      return 0;
  }
}

// Commands whose windows, dialogs or displays are not part of the program yet.
constexpr std::array<int, 0> kNotBuilt = {};

}  // namespace

std::optional<DisplayMode> liveDisplayOf(int commandId) {
  for (const LiveCommand& c : kLiveCommands) {
    if (c.id == commandId) return c.mode;
  }
  return std::nullopt;
}

bool Shell::commandBuilt(int commandId) const {
  if (std::find(kNotBuilt.begin(), kNotBuilt.end(), commandId) != kNotBuilt.end()) return false;
  if (commandId == id::kBankSelect) return flashTools_ && bankWindow_ != nullptr;
  if (commandId == id::kFlash) return flashTools_ && program_.screen(DisplayMode::Flash) != nullptr;
  if (commandId == id::kAnalysis || commandId == id::kGraph || commandId == id::kTable) {
    return program_.screen(DisplayMode::Analysis) != nullptr;
  }
  if (std::optional<DisplayMode> mode = liveDisplayOf(commandId)) {
    return *mode == DisplayMode::Main || program_.screen(*mode) != nullptr;
  }
  return true;
}

void Shell::setFlashTools(bool enabled) {
  flashTools_ = enabled;
  applyInitialMenuStates();
}

void Shell::setItemEnabled(int commandId, bool enabled) {
  menu_.setGrey(commandId, !(enabled && commandBuilt(commandId)));
}

void Shell::switchDisplay(int commandId) {
  const std::optional<DisplayMode> target = liveDisplayOf(commandId);
  const bool flash = commandId == id::kFlash;
  const bool analysis = commandId == id::kAnalysis;
  if ((!target && !flash && !analysis) || !commandBuilt(commandId)) return;
  for (int item : {id::kVantix, id::kTripInfo, id::kVeLearn, id::kSpkKnock, id::kMalfCodes,
                   id::kAnalysis, id::kDiagnostic}) {
    setItemEnabled(item, true);
  }
  setItemEnabled(id::kBankSelect, false);
  setItemEnabled(id::kFlash, false);
  setItemEnabled(id::kGraph, analysis);
  setItemEnabled(id::kTable, analysis);
  if (flash) {
    switchToFlash();
  } else if (analysis) {
    switchToAnalysis();
  } else {
    switchLive(*target);
  }
}

// The flash display keeps the data log and the port as they are, but no playback, VE learning
// or floating window.
void Shell::switchToFlash() {
  Program& p = program_;
  if (p.state.displayMode.load() == DisplayMode::Flash) return;
  stopPlaybackAndLearning();
  if (!holdDisplayThread()) return;
  tearDownFor(DisplayMode::Flash);
  destroyFloatingWindows();
  p.state.displayMode.store(DisplayMode::Flash);
  p.screen(DisplayMode::Flash)->createControls(factory_);
  for (int item : {id::kMalfCodes, id::kBankSelect, id::kFlash}) setItemEnabled(item, false);
  surface_.invalidate(true);
  p.displayRequests().release();
  if (!portOpen() && !p.playback.playing()) reopenPort();
}

// Neither the flash nor the analysis display plays a log back or learns.
void Shell::stopPlaybackAndLearning() {
  endPlayingLog();
  VeLearnShell learn = veLearnShell();
  stopVeLearn(program_.veLearn, learn);
}

void Shell::destroyFloatingWindows() {
  if (malfWindow_ != nullptr) malfWindow_->destroy();
  if (bankWindow_ != nullptr) bankWindow_->destroy();
}

bool Shell::flashRunning() const {
  return program_.flashView != nullptr && program_.flashView->running();
}

// The analysis display works on files alone: logging, playback and learning end, the port is
// released, and the display thread stays held until a live display is chosen again.
void Shell::switchToAnalysis() {
  Program& p = program_;
  closeDataLog();
  stopPlaybackAndLearning();
  releasePort();
  if (!holdDisplayThread()) return;
  const DisplayMode shown = p.state.displayMode.load();
  if (shown != DisplayMode::Analysis) tearDownFor(DisplayMode::Analysis);
  destroyFloatingWindows();
  p.state.displayMode.store(DisplayMode::Analysis);
  if (shown != DisplayMode::Analysis) p.screen(DisplayMode::Analysis)->createControls(factory_);
  for (int item : {id::kMalfCodes, id::kBankSelect, id::kAnalysis}) setItemEnabled(item, false);
  surface_.invalidate(true);
}

void Shell::switchLive(DisplayMode target) {
  Program& p = program_;
  setItemEnabled(displayItemOf(target), false);
  // Only the launch option offers the flash tools, and only in the live displays.
  setItemEnabled(id::kBankSelect, flashTools_);
  setItemEnabled(id::kFlash, flashTools_);
  if (p.state.displayMode.load() != target) {
    if (!holdDisplayThread()) return;
    tearDownFor(target);
    p.state.displayMode.store(target);
    if (DisplayScreen* screen = p.screen(target)) screen->createControls(factory_);
    strip_.create(target);
  }
  surface_.invalidate(true);
  // The floating windows come back with a live display when they were open.
  if (p.settings.actvFbnk == 1 && bankWindow_ != nullptr && !bankWindow_->exists() &&
      !p.playback.playing()) {
    dispatchMenuCommand(id::kBankSelect);
  }
  if (p.settings.actvMalf == 1 && malfWindow_ != nullptr && !malfWindow_->exists()) {
    dispatchMenuCommand(id::kMalfCodes);
  }
  p.displayRequests().release();
  if (!portOpen() && !p.playback.playing()) reopenPort();
  p.comm.requestRingReset();
  // A control that had the focus may be gone with the display it belonged to; the quick keys and
  // the logging keys must reach the window at once.
  surface_.takeFocus();
}

// The display being left finishes the frame in hand, and draws no more, before its controls go
// and the window is repainted for the next one.
bool Shell::holdDisplayThread() {
  return answered(program_.displayRequests().hold(), "the display was not switched");
}

void Shell::tearDownFor(DisplayMode target) {
  const DisplayMode shown = program_.state.displayMode.load();
  // The strip goes first; towards the main display it stays and gains that display's controls.
  if (target != DisplayMode::Main) strip_.destroy(shown);
  // Of the displays only the one being left has controls.
  if (DisplayScreen* screen = program_.screen(shown)) screen->destroyControls();
}

void Shell::reopenPort() {
  Program& p = program_;
  if (p.state.displayMode.load() != DisplayMode::Analysis && !p.playback.playing()) {
    p.statusPanel->showPortState(false);
    p.comm.requestLinkState(LinkState::Reopen, p.settings.port);
  }
  p.saveConfig();
}

void Shell::releasePort() { program_.comm.requestLinkState(LinkState::Closed, std::nullopt); }

bool Shell::portOpen() const { return program_.statusPanel->portOpen(); }

void Shell::applyInitialMenuStates() {
  for (const MenuEntry& entry : mainMenu()) {
    if (entry.kind != MenuEntryKind::Item || entry.disabled) continue;
    menu_.setGrey(entry.id, entry.grey || !commandBuilt(entry.id));
  }
}

}  // namespace arv
