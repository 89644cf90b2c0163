// The menu's command table, and the data-log and playback commands with their menu states.
#include <atomic>
#include <string>

#include "shell/log_dialogs.h"
#include "shell/modal_scope.h"
#include "shell/shell.h"

namespace arv {
namespace {

namespace id = menu_id;

// Whether a typed port is one of the menu's COM1 to COM40.
bool isComPortName(const std::string& port) {
  // The comparison is exact: "COM7" matches, while "com7" and "COM07" do not.
  for (int n = 1; n <= kCommPortCount; ++n) {
    if (port == "COM" + std::to_string(n)) return true;
  }
  return false;
}

// Recording, playback and VE learning use this to leave these two displays before they start.
bool isAnalysisOrFlash(DisplayMode mode) {
  return mode == DisplayMode::Analysis || mode == DisplayMode::Flash;
}

}  // namespace

// True means the command was dealt with, even if nothing happened; false leaves it to the window's
// default handling. The groups are tried in turn, and each helper returns false for a command that
// is not its own.
bool Shell::dispatchMenuCommand(int commandId) {
  if (!isMenuCommand(commandId)) return false;
  // A command that is not built in, or comes during a flash run, is swallowed here, before it can
  // touch the port, a log or the display.
  if (!commandBuilt(commandId) || flashRunning()) return true;
  if (selectPort(commandId)) return true;
  if (runRecordingCommand(commandId) || showWindowOf(commandId)) return true;
  switch (commandId) {
    case id::kPreferences:
      runPreferences();
      return true;
    case id::kUserDevices:
      runUserDevices();
      return true;
    case id::kExit:
      host_.closeWindow();
      return true;
    default:
      break;
  }
  if (liveDisplayOf(commandId) || commandId == id::kFlash || commandId == id::kAnalysis) {
    switchDisplay(commandId);
    return true;
  }
  return false;
}

bool Shell::runRecordingCommand(int commandId) {
  // Read once, before the command runs, because the switch to a live display below changes the
  // mode.
  const bool leaveDisplay = isAnalysisOrFlash(program_.state.displayMode.load());
  switch (commandId) {
    case id::kDataLog:
      // Goes through the dispatcher again, so the display switch passes the same checks as a menu
      // choice and is made before the file dialog opens.
      if (leaveDisplay) dispatchMenuCommand(id::kVantix);
      startDataLog();
      return true;
    case id::kCloseDataLog:
      closeDataLog();
      return true;
    case id::kPlayback:
      if (leaveDisplay) dispatchMenuCommand(id::kVantix);
      startPlayback();
      return true;
    case id::kStopPlayback:
      stopPlayback();
      return true;
    case id::kLearnVe: {
      if (leaveDisplay) dispatchMenuCommand(id::kVantix);
      VeLearnShell learn = veLearnShell();
      startVeLearn(program_.veLearn, learn);
      return true;
    }
    case id::kStopLearnVe: {
      VeLearnShell learn = veLearnShell();
      stopVeLearn(program_.veLearn, learn);
      return true;
    }
    default:
      return false;
  }
}

bool Shell::showWindowOf(int commandId) {
  // Both are needed: the mode says the display is shown, and the pointer is tested because it is
  // used below. In other modes the graph and table commands count as handled but do nothing.
  const bool analysis =
      program_.state.displayMode.load() == DisplayMode::Analysis && program_.analysisDisplay;
  switch (commandId) {
    case id::kHelp:
    case id::kAbout:
      if (aboutDialogs_ != nullptr) {
        ModalScope modal(program_.state.modalOpen);
        if (commandId == id::kHelp) {
          aboutDialogs_->showHelp();
        } else {
          aboutDialogs_->showAbout();
        }
      }
      return true;
    case id::kMalfCodes:
      if (malfWindow_ != nullptr) malfWindow_->show();
      return true;
    case id::kBankSelect:
      if (bankWindow_ != nullptr) bankWindow_->show();
      return true;
    case id::kGraph:
      if (analysis) program_.analysisDisplay->openLogGraph();
      return true;
    case id::kTable:
      if (analysis) program_.analysisDisplay->openLogTable();
      return true;
    default:
      return false;
  }
}

// Finds the port text in one of three ways: typed by the user, built from a COM number, or looked
// up among the detected ports. False means only that the command is not a port command.
bool Shell::selectPort(int commandId) {
  std::string port;
  if (commandId == id::kOtherPort) {
    std::optional<std::string> typed = askPortPath();
    // A cancelled or refused entry still counts as handled, and the port in use stays as it is.
    if (!typed) return true;
    port = *typed;
  } else if (std::optional<int> number = commPortNumber(commandId)) {
    port = "COM" + std::to_string(*number);
  } else {
    // Detected ports are numbered in list order. With two of them, indexes 0 and 1 are valid, and
    // 2 falls through as another command.
    const int index = commandId - id::kFirstDetectedPort;
    if (index < 0 || index >= static_cast<int>(detectedPorts_.size())) return false;
    port = detectedPorts_[static_cast<size_t>(index)];
  }
  // Stored first, because reopenPort() works from the settings.
  program_.settings.port = port;
  reopenPort();
  return true;
}

std::optional<std::string> Shell::askPortPath() {
  ModalScope modal(program_.state.modalOpen);
  std::optional<std::string> typed =
      program_.dialogs.askText({"Other Port",
                                "Port (a device path such as /dev/ttyUSB0, or COM1 to COM40):",
                                program_.settings.port,
                                {}});
  if (!typed) return std::nullopt;
  const size_t first = typed->find_first_not_of(" \t");
  const size_t last = typed->find_last_not_of(" \t");
  // Cuts blanks and tabs at both ends: for " COM3 " first is 1 and last is 4, so 4 characters from
  // position 1 give "COM3". Input of blanks alone gives an empty port.
  std::string port = first == std::string::npos ? "" : typed->substr(first, last - first + 1);
  // A path only has to begin with a slash; whether the device exists is not tested here.
  if (port.starts_with('/') || isComPortName(port)) return port;
  // Empty input ends like a cancel, without a warning.
  if (!port.empty()) {
    program_.dialogs.messageBox("\"" + port +
                                    "\" is not a port: give a device path such as "
                                    "/dev/ttyUSB0, or COM1 to COM40.",
                                "Other Port", MessageButtons::Ok, MessageIcon::Warning);
  }
  return std::nullopt;
}

// COM ports and detected ports are recognised by number, the rest from the menu table. An entry
// the table marks as disabled is not accepted as a command.
bool Shell::isMenuCommand(int commandId) const {
  if (commPortNumber(commandId)) return true;
  const int index = commandId - id::kFirstDetectedPort;
  if (index >= 0 && index < static_cast<int>(detectedPorts_.size())) return true;
  for (const MenuEntry& entry : mainMenu()) {
    if (entry.kind == MenuEntryKind::Item && entry.id == commandId && !entry.disabled) return true;
  }
  return false;
}

void Shell::startDataLog() {
  Settings& settings = program_.settings;
  // The log's head holds the settings block with the trip totals as they stand now. Writing it
  // clamps every number in the record it is given: the recorder works on a copy, and only the
  // log's remembered paths come back.
  storeTripKeys(program_.trip, settings);
  Settings copy = settings;
  LogResult opened;
  {
    // The scope ends with the file dialog, before present() may open a message box.
    ModalScope modal(program_.state.modalOpen);
    opened = openDataLogWithDialog(program_.recorder, program_.dialogs, copy);
  }
  present(opened);
  // On a failure or a cancel the copy is thrown away, so the remembered paths stay as they were.
  if (!opened.ok()) return;
  settings.dlog = copy.dlog;
  settings.dlogName = copy.dlogName;
  settings.dlogPath = copy.dlogPath;
  settings.analysis = copy.analysis;
  settings.analysisName = copy.analysisName;
  settings.analysisPath = copy.analysisPath;
  program_.saveConfig();
  showLogMenu(true);
  surface_.invalidate(true);
}

// The menu goes back to its idle state even when closing reports a problem, as the result is only
// shown, not acted on.
void Shell::closeDataLog() {
  if (!program_.recorder.logging()) return;
  present(program_.recorder.close());
  showLogMenu(false);
  surface_.invalidate(true);
}

void Shell::startPlayback() {
  Program& p = program_;
  LogResult started;
  {
    ModalScope modal(p.state.modalOpen);
    started = startPlaybackWithDialog(p.playback, p.dialogs, p.settings);
  }
  present(started);
  if (started.ok()) {
    // The bar's range comes from the opened log, so it can be made only after a successful start.
    p.progress.create(factory_, p.playback.progressRange());
    p.saveConfig();
    showPlaybackMenu(true);
    surface_.invalidate(true);
  }
  // The strip is created whether or not a log was started.
  strip_.create(p.state.displayMode.load());
  // Asks the player itself rather than the result. While a log plays, the port is released and the
  // bank-select window is taken down; stopPlayback() brings both back.
  if (p.playback.playing()) {
    p.tripModule.resetRun();
    releasePort();
    if (bankWindow_ != nullptr) bankWindow_->destroy();
  }
}

bool Shell::endPlayingLog() {
  Program& p = program_;
  if (!p.playback.playing()) return false;
  p.playback.stop();
  p.progress.destroy();
  p.dispatch.resetLatch();
  showPlaybackMenu(false);
  return true;
}

// Only the repaint depends on a log having been playing; the strip and the trip run are cleared in
// either case.
void Shell::stopPlayback() {
  Program& p = program_;
  if (endPlayingLog()) surface_.invalidate(true);
  strip_.destroy(p.state.displayMode.load());
  p.tripModule.resetRun();
  // Comes after the log has ended, because reopenPort() does not open the port while one is played
  // back.
  if (!portOpen()) reopenPort();
  // Reopened only when the setting is 1 and the window is not already there, and through the
  // dispatcher, so its checks still apply.
  if (p.settings.actvFbnk == 1 && bankWindow_ != nullptr && !bankWindow_->exists()) {
    dispatchMenuCommand(id::kBankSelect);
  }
}

void Shell::present(const LogResult& result) {
  if (!result.hasMessage()) return;
  program_.dialogs.messageBox(std::string(result.text), std::string(result.caption),
                              MessageButtons::Ok, MessageIcon::Information);
}

// Logging: "&DataLog..." grey and "Close DataLo&g" enabled, or the other way round.
void Shell::showLogMenu(bool logging) {
  setItemEnabled(id::kDataLog, !logging);
  setItemEnabled(id::kCloseDataLog, logging);
}

// Playing back: both starting commands grey (a log that was recorded is closed now), the stop
// command enabled; stopped: the other way round.
void Shell::showPlaybackMenu(bool playing) {
  setItemEnabled(id::kDataLog, !playing);
  setItemEnabled(id::kPlayback, !playing);
  setItemEnabled(id::kStopPlayback, playing);
  // Greyed only when playback starts. Stopping leaves it grey, since no log is being recorded then
  // and showLogMenu() enables it with the next one.
  if (playing) setItemEnabled(id::kCloseDataLog, false);
}

}  // namespace arv
