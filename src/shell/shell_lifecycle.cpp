// The shell's set-up, the events of the communication thread, and the ordered shutdown.
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <string>
#include <string_view>

#include "platform/stderr_print.h"
#include "shell/modal_scope.h"
#include "shell/shell.h"
#include "shell/ve_learn_commands.h"

namespace arv {
namespace {

namespace id = menu_id;

constexpr const char* kPortErrorCaption = "Port Open Error";
constexpr int kLinkCloseBoundMs = 1000;
constexpr const char* kCloseDuringFlashText =
    "A bank is being flashed. Closing now stops it part way and leaves the ECM in its loader "
    "until the bank is flashed again.\n\nStop flashing and close?";
constexpr const char* kCloseDuringFlashCaption = "Flashing in Progress";

// A message box's text as one line of stderr.
std::string oneLine(std::string_view text) {
  std::string line(text);
  for (char& c : line) {
    if (c == '\n') c = ' ';
  }
  return line;
}

}  // namespace

Shell::Shell(Program& program, WindowHost& host, WindowSurface& surface, ControlFactory& factory,
             MenuBarState& menu, std::vector<std::string> detectedPorts)
    : program_(program),
      host_(host),
      surface_(surface),
      factory_(factory),
      menu_(menu),
      detectedPorts_(std::move(detectedPorts)),
      strip_(program.playback, program.settings, program.state, surface, factory) {
  strip_.setKeyForwarder(buttonKeyForwarder());
  if (program.tripDisplay) program.tripDisplay->setKeyForwarder(buttonKeyForwarder());
  if (program.knockDisplay) program.knockDisplay->setKeyForwarder(buttonKeyForwarder());
  if (program.veLearnDisplay) program.veLearnDisplay->setKeyForwarder(buttonKeyForwarder());
  if (program.flashView) {
    program.flashView->setHost({[this](bool blocked) { host_.setInputBlocked(blocked); },
                                [this](std::function<void()> call) { host_.post(std::move(call)); },
                                [this] { dispatchMenuCommand(id::kQuickVtx); }});
  }
  applyInitialMenuStates();
  program.autoSaveVe = [this] {
    VeLearnShell learn = veLearnShell();
    autoSaveVeAndReport(program_.veLearn, learn);
  };
}

VeLearnShell Shell::veLearnShell() {
  Program& p = program_;
  return VeLearnShell{p.settings,
                      p.dialogs,
                      [this](const std::function<void()>& step) {
                        return answered(program_.displayRequests().run(step),
                                        "VE learning was not switched off");
                      },
                      p.state.modalOpen,
                      p.state.secondTicks,
                      [this] { program_.saveConfig(); },
                      [this](bool learning) {
                        // Once a run has started the stop item reads "St&op VeLearn".
                        if (learning) menu_.setText(id::kStopLearnVe, kStopVeLearnRunningText);
                        setItemEnabled(id::kLearnVe, !learning);
                        setItemEnabled(id::kStopLearnVe, learning);
                      },
                      [this] { surface_.invalidate(true); }};
}

CommCallbacks Shell::commCallbacks() {
  CommCallbacks callbacks;
  callbacks.portState = [this](bool open) {
    if (open) program_.liveStreamStarted();
    host_.post([this, open] { portStateChanged(open); });
  };
  callbacks.logWriteError = [this] { host_.post([this] { logWriteFailed(); }); };
  callbacks.bytesArrived = [this] { program_.arrivals.notify(); };
  callbacks.linkEvent = [this](const LinkEvent& event) {
    if (event.kind == LinkEvent::Kind::Silent || event.kind == LinkEvent::Kind::Talking) {
      const bool silent = event.kind == LinkEvent::Kind::Silent;
      host_.post([this, silent] { linkSilenceChanged(silent); });
    }
    if (event.kind != LinkEvent::Kind::OpenFailed) return;
    host_.post([this, event] { portOpenFailed(event); });
  };
  return callbacks;
}

void Shell::portStateChanged(bool open) {
  if (open) portProblemShown_.clear();
  StatusPanel& panel = *program_.statusPanel;
  const bool dropped = panel.portOpen() && !open;
  panel.showPortState(open);
  // Playing back releases the port on purpose; its frames are the values then.
  if (dropped && !program_.playback.playing()) panel.showValuesStale();
}

void Shell::linkSilenceChanged(bool silent) {
  StatusPanel& panel = *program_.statusPanel;
  // A late report of a link that was closed or handed to playback meanwhile says nothing.
  if (silent && (!panel.portOpen() || program_.playback.playing())) return;
  panel.showLinkSilent(silent);
  // The values stand as the last frame left them; the next frame lifts the veil.
  if (silent) panel.showValuesStale();
}

void Shell::portOpenFailed(const LinkEvent& event) {
  // A missing device is the unplugged adapter the link waits for; only a port that can never
  // work as it is gets a message, once until the port opens or another one is chosen.
  if (event.error != EACCES && event.error != EPERM && event.error != ENOTTY &&
      event.error != EBUSY) {
    return;
  }
  const std::string problem = event.path + '\n' + std::to_string(event.error);
  if (problem == portProblemShown_) return;
  portProblemShown_ = problem;
  std::string text = portOpenFailureText(event.path, event.error);
  // Also for the terminal, as the configuration file's in-use line is.
  printStderr("vantix: %s\n", text.c_str());
  text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
  program_.dialogs.messageBox(text, kPortErrorCaption, MessageButtons::Ok,
                              MessageIcon::Information);
}

void Shell::logWriteFailed() {
  present(program_.recorder.handleWriteError());
  if (program_.recorder.logging()) return;
  showLogMenu(false);
  surface_.invalidate(true);
}

bool Shell::confirmClose() {
  if (bySignal_ || !flashRunning()) return true;
  ModalScope modal(program_.state.modalOpen);
  return program_.dialogs.messageBox(kCloseDuringFlashText, kCloseDuringFlashCaption,
                                     MessageButtons::YesNo,
                                     MessageIcon::Warning) == MessageResult::Yes;
}

bool Shell::shutdown() {
  Program& p = program_;
  if (!host_.minimized()) {
    const Point at = host_.position();
    p.settings.xPosHwnd = at.x;
    p.settings.yPosHwnd = at.y;
  }
  // A flash run ends at its next step, before the link is closed under it. After a signal no
  // window shows its list, so where it stopped and what that left is said on stderr.
  if (p.flashView) {
    for (const std::string& line : p.flashView->stopRun()) {
      if (bySignal_) printStderr("vantix: %s\n", line.c_str());
    }
  }
  // The floating windows go before the main window, keeping their places and open flags.
  destroyFloatingWindows();
  // A build or dump in progress ends first; its graph window and temporary file go with it.
  if (p.state.displayMode.load() == DisplayMode::Analysis && p.analysisDisplay) {
    p.analysisDisplay->destroyControls();
  }
  // The stream stops first, so that the bytes still under way reach the log before it closes.
  p.comm.requestLinkState(LinkState::Closed, std::nullopt);
  p.comm.waitForLinkClosed(kLinkCloseBoundMs);
  bool ok = true;
  if (p.recorder.logging()) {
    const LogResult closed = p.recorder.close();
    ok = closed.ok();
    if (!bySignal_) {
      present(closed);
    } else if (closed.hasMessage()) {
      printStderr("vantix: %s\n", oneLine(closed.text).c_str());
    }
  }
  VeLearnShell learn = veLearnShell();
  veLearnExitWrite(p.veLearn, learn);
  const bool saved = p.saveConfig(bySignal_) == 0;
  return !bySignal_ || (saved && ok);
}

}  // namespace arv
