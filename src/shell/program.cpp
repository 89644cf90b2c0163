// Building the program object and joining its threads.
#include "shell/program.h"

#include <cstdio>

#include "config/config_file.h"
#include "platform/paths.h"
#include "platform/stderr_print.h"

namespace arv {
namespace {

const std::string kConfigInUseText =
    "Configuration File is in use by another Vantix, changes will not be saved: ";

// A result without a message opens no box, so callers can pass every result on unchecked.
void showConfigMessage(Dialogs& dialogs, const ConfigResult& result) {
  if (!result.hasMessage()) return;
  dialogs.messageBox(result.text, result.caption, MessageButtons::Ok, MessageIcon::Information);
}

// The built-in port first; the file then overrides it and every other key it holds.
Settings loadedSettings(const ProgramEnvironment& environment, bool& readOnlyShown, bool& notRead) {
  Settings settings;
  settings.port = "COM2";
  const ConfigResult loaded = loadConfig(settings, environment.configPath);
  showConfigMessage(environment.dialogs, loaded);
  // Both flags go out by reference because the return value is the settings themselves.
  // saveConfig() reads them later: the first keeps the read-only message from being repeated, the
  // second keeps the file from being written.
  readOnlyShown = loaded.status == ConfigStatus::ReadOnly;
  notRead = loaded.fileRefused;
  return settings;
}

}  // namespace

// Members are initialised in the order the class declares them, not the order listed here. The
// settings must come before frameSettings, devices and trip, which are built from them, and the
// ring and clock before the source and comm.
Program::Program(const ProgramEnvironment& environment)
    : clock(environment.clock),
      dialogs(environment.dialogs),
      sound(environment.sound),
      configPath(environment.configPath),
      configLock(environment.configPath),
      configFolder(splitPath(configPath).folder),
      settings(loadedSettings(environment, configReadOnlyShown, configNotRead)),
      frameSettings(settings),
      source(ring, clock),
      comm(ring, clock),
      recorder(comm, clock),
      playback(source, recorder),
      devices(buildDeviceList(settings.userDevices)),
      knockMap(state.knockTotal),
      trip(settings),
      veLearn(frameSettings),
      knockModule(knockMap, state, frameSettings),
      tripModule(trip, state, frameSettings, channels),
      veLearnModule(veLearn, state, channels),
      dispatch(source, state, frameSettings, channels, &playback),
      displayThread(dispatch, source, state, clock, &playback, logFlushLinkOf(comm), &arrivals) {
  // Without the lock the program still starts and works with the loaded settings, but saveConfig()
  // returns -1 each time.
  if (!configLock.held()) {
    // Also for the terminal: the box may wait where nobody sees it.
    printStderr("vantix: %s%s\n", kConfigInUseText.c_str(), configPath.c_str());
    dialogs.messageBox(kConfigInUseText + "\n\n " + configPath, kConfigFileErrorCaption,
                       MessageButtons::Ok, MessageIcon::Information);
  }
  setUpChannels(channels, settings);
  // The Main and Diagnostics slots are filled in attachWindow(), because their modules are
  // displays and need a surface to draw on.
  dispatch.setModule(ModuleSlot::Knock, &knockModule);
  dispatch.setModule(ModuleSlot::Trip, &tripModule);
  dispatch.setModule(ModuleSlot::VeLearn, &veLearnModule);
  dispatch.shareNextVeSave(veLearn.nextAutoSave);
  playback.setReaderInbox(&displayThread.requests());
}

Program::~Program() { stopThreads(); }

// Runs twice when a window was attached: from the window's destructor, while the surface still
// exists, and again from the program's. The playback goes before the display thread whose inbox it
// posts to, and comm goes last because the display thread holds its log-flush link. The flash view
// is null until a window is attached.
void Program::stopThreads() {
  if (flashView) flashView->stopRun();
  playback.stop();
  displayThread.stop();
  comm.stop();
}

// Null means either a mode outside the table or one whose screen has not been set yet, so callers
// must check. A negative mode turns into a huge index and is caught by the same comparison.
DisplayScreen* Program::screen(DisplayMode mode) const {
  const auto index = static_cast<size_t>(mode);
  return index < screens_.size() ? screens_[index] : nullptr;
}

void Program::setScreen(DisplayMode mode, DisplayScreen* screen) {
  const auto index = static_cast<size_t>(mode);
  if (index < screens_.size()) screens_[index] = screen;
}

// Builds everything that needs a surface. The status panel comes first because most displays take
// a reference to it. The surface is kept by address and captured in callbacks, so it must outlive
// the threads that draw on it.
void Program::attachWindow(WindowSurface& surface) {
  surface_ = &surface;
  // The panel reads its settings on the user-interface thread alone; the displays read theirs
  // while the display thread draws.
  statusPanel = std::make_unique<StatusPanel>(surface, settings, state, panelLog);
  mainDisplay = std::make_unique<MainGaugeDisplay>(surface, frameSettings, state, channels);
  mainDisplay->setPanelPainter([this](Canvas& canvas) { statusPanel->paintPanelValues(canvas); });
  diagnostics =
      std::make_unique<DiagnosticsDisplay>(surface, frameSettings, state, channels, *statusPanel);
  dispatch.setModule(ModuleSlot::Main, mainDisplay.get());
  dispatch.setModule(ModuleSlot::Diagnostics, diagnostics.get());
  setScreen(DisplayMode::Main, mainDisplay.get());
  setScreen(DisplayMode::Diagnostics, diagnostics.get());
  tripDisplay = std::make_unique<TripDisplay>(surface, trip, frameSettings, channels, *statusPanel);
  // The trip module was built without a window and reaches its display through this callback. The
  // knock and VE modules are linked to theirs in the same way.
  tripModule.setLiveRedraw([this] { tripDisplay->liveRedraw(); });
  setScreen(DisplayMode::Trip, tripDisplay.get());
  knockDisplay = std::make_unique<KnockDisplay>(surface, knockMap, state, *statusPanel);
  knockModule.setLiveRedraw([this] { knockDisplay->redrawLive(); });
  setScreen(DisplayMode::Knock, knockDisplay.get());
  veLearnDisplay =
      std::make_unique<VeLearnDisplay>(surface, veLearn, frameSettings, state, *statusPanel);
  veLearnModule.setLiveRedraw([this] { veLearnDisplay->liveRedraw(); });
  setScreen(DisplayMode::VeLearn, veLearnDisplay.get());
  flashView = std::make_unique<FlashView>(surface, settings, state, source, comm, dialogs, clock,
                                          flashMessages);
  setScreen(DisplayMode::Flash, flashView.get());
  // The temporary analysis file goes beside the configuration file.
  analysisDisplay = std::make_unique<AnalysisDisplay>(
      surface, AnalysisContext{settings, source, channels, nullptr}, dialogs, configFolder);
  // Built on the view of the analysis display, so that display has to exist first.
  quarterMileDisplay =
      std::make_unique<QuarterMileDisplay>(analysisDisplay->view(), settings, channels);
  setScreen(DisplayMode::Analysis, analysisDisplay.get());

  DispatchHooks hooks;
  hooks.tripRunReset = [this] { tripModule.resetRun(); };
  // The target is looked up when the hook fires, so autoSaveVe may be set after the window is
  // attached; while it is empty nothing is saved.
  hooks.veAutoSave = [this] {
    if (autoSaveVe) autoSaveVe();
  };
  hooks.knockAlert = [this] { sound.alert(); };
  hooks.progressStep = [this] { progress.step(); };
  hooks.spinner = [this](int erase, int draw) { statusPanel->showSpinnerStep(erase, draw); };
  hooks.malfunctionCodes = [this](const uint8_t* payload) {
    malfunctionCodes.updateMalfIndicators(payload);
  };
  hooks.bankSelect = [this](int bank) { bankSelect.redrawBankSquares(bank); };
  dispatch.setHooks(std::move(hooks));
  source.setRepaintRequest([&surface] { surface.invalidate(true); });
}

// The epoch moves only after the ring is reset, so a reader that notices the new number does not
// find the old stream's leftovers.
void Program::liveStreamStarted() {
  ring.reset();
  state.liveStreamEpoch.fetch_add(1);
}

// Returns 0 when the file was written and -1 otherwise. With quiet set, a message goes to the
// terminal rather than to a box that would wait for an answer.
int Program::saveConfig(bool quiet) {
  // The file was refused at loading, so the settings do not reflect its contents and writing them
  // would overwrite what it holds.
  if (configNotRead) return -1;
  // Done ahead of the lock check, so the settings in memory get the trip values even when no file
  // may be written.
  storeTripKeys(trip, settings);
  if (!configLock.held()) return -1;  // the other program's file; said at the start
  // The display thread works with a copy of its own, so the clamp may write into these.
  const ConfigResult saved = arv::saveConfig(settings, configPath);
  const bool readOnly = saved.status == ConfigStatus::ReadOnly;
  // A read-only file is reported once per run. If loading already reported it, both branches are
  // skipped here. A quiet save without a message falls to the second branch, where
  // showConfigMessage() does nothing.
  if (quiet && saved.hasMessage() && !(readOnly && configReadOnlyShown)) {
    printStderr("vantix: %s\n", saved.oneLine().c_str());
  } else if (!(readOnly && configReadOnlyShown)) {
    showConfigMessage(dialogs, saved);
  }
  if (readOnly) configReadOnlyShown = true;
  return saved.saved() ? 0 : -1;
}

void Program::handOverSettings(bool setUpChannels) {
  // Copied on the calling thread, so the request works on this snapshot and never reads the
  // settings the user interface may be changing.
  Settings copy = settings;
  answered(displayRequests().run([&] { takeSettings(copy, setUpChannels); }),
           "the changed settings were not handed over");
}

// Moves the contents out of the copy, which is spent afterwards.
void Program::takeSettings(Settings& copy, bool setUpChannels) {
  const auto take = [&] {
    // Held across both the swap and the channel set-up, so code that takes this mutex sees the old
    // settings or the new ones, not a mixture.
    std::lock_guard<std::mutex> lock(veLearn.mutex);
    frameSettings = std::move(copy);
    // The qualifier is needed because the parameter of the same name hides the function.
    if (setUpChannels) arv::setUpChannels(channels, frameSettings);
  };
  // Before a window is attached there is no canvas to hold and nothing to repaint.
  if (surface_ == nullptr) {
    take();
    return;
  }
  // The swap runs inside the canvas callback, so the VE mutex is taken within it; the repaint is
  // requested once both are released.
  surface_->withCanvas([&](Canvas&) { take(); });
  // Scales, units and the channel names of the static layers follow the new settings.
  surface_->invalidate(true);
}

// Passes success through silently; the step text completes the terminal line and should say what
// was left undone.
bool answered(RequestResult result, const char* step) {
  if (result == RequestResult::Done) return true;
  printStderr("vantix: the display thread did not answer within %d ms; %s\n", kRequestAnswerMs,
              step);
  return false;
}

}  // namespace arv
