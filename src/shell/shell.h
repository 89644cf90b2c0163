// The main window's routing: menu commands and the display switch, the port steps, logging and
// playback from the menu, the keys and mouse of the live displays, the window's paint and the
// ordered shutdown. Everything here runs on the user-interface thread, except where noted.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "acquisition/comm_thread.h"
#include "acquisition/log_result.h"
#include "platform/controls.h"
#include "platform/input.h"
#include "platform/window_surface.h"
#include "shell/about_dialogs.h"
#include "shell/config_dialogs.h"
#include "shell/floating_window.h"
#include "shell/menu_table.h"
#include "shell/playback_strip.h"
#include "shell/program.h"
#include "shell/ve_learn_commands.h"
#include "shell/window_host.h"

namespace arv {

// The live display a display command selects, if it selects one.
std::optional<DisplayMode> liveDisplayOf(int commandId);

class Shell {
 public:
  // The program must have its window attached (Program::attachWindow). `detectedPorts` are the
  // device paths of the CommPort menu after COM40, numbered from menu_id::kFirstDetectedPort.
  Shell(Program& program, WindowHost& host, WindowSurface& surface, ControlFactory& factory,
        MenuBarState& menu, std::vector<std::string> detectedPorts);
  Shell(const Shell&) = delete;
  Shell& operator=(const Shell&) = delete;

  // The communication thread's callbacks: each event is carried over to the user-interface
  // thread, so that the link never waits for the window and never touches it. Set before the
  // thread starts.
  CommCallbacks commCallbacks();

  // A command from the menu or sent by the program itself. False for an identifier that is not
  // one of the menu's (the window's default handling then applies).
  bool dispatchMenuCommand(int id);
  // Selects the display of a display command; every step in order.
  void switchDisplay(int id);
  // The port step: reopens [PORT] unless the analysis display is shown or a log is played back,
  // and saves the configuration in every case.
  void reopenPort();
  // Asks the communication thread to close the port.
  void releasePort();

  // Window input.
  void onKey(const KeyEvent& key);
  void onMouse(const MouseEvent& mouse);
  void onNotification(const ControlNotification& notification);
  // The window's paint: the status panel, the title and the active display.
  void paint(Canvas& canvas);
  // The window is being destroyed: the stream stopped and drained into the log, the log
  // closed, a VE learn run written, the link closed, positions and configuration saved. After
  // stopBySignal nothing waits for the user: failures go to stderr and make the result false.
  bool shutdown();
  // A stop signal asked for the end: the coming shutdown shows no message box.
  void stopBySignal() { bySignal_ = true; }
  // Before the window closes: while a flash run goes on the user is asked, and No keeps the
  // window and the run. A stop signal does not ask.
  bool confirmClose();

  // The key handling given to the buttons of the live displays and of the playback strip: the
  // digits 1 to 5 always, and Tab, Enter and space while a data log is recorded, go to the main
  // window too. Any control may use it; the window handles the key after the control's event.
  KeyFilter buttonKeyForwarder();

  // A flash run is going: the window takes no input until it ends.
  bool flashRunning() const;
  // After the preferences or user-devices dialog closed with changes: in the analysis display the
  // lines are built again in the new units and devices, the highlight kept; elsewhere nothing.
  void rebuildAnalysisAfterSettingsChange();

  // A menu command whose part of the program is built in; the others stay grey.
  bool commandBuilt(int id) const;

  // The launch option that offers "&Bank Select" and "&Flash" in the live displays; without it
  // they stay grey everywhere. Before the first display switch.
  void setFlashTools(bool enabled);

  PlaybackStrip& playbackStrip() { return strip_; }

  // The malfunction-codes window that "&Malf Codes" shows; the main window gives its own.
  void setMalfunctionWindow(FloatingWindow& window) { malfWindow_ = &window; }
  // The bank-select window that "&Bank Select" shows.
  void setBankSelectWindow(FloatingWindow& window) { bankWindow_ = &window; }

  // What "&Help" and "&About" open; the main window gives its own, tests a recording one.
  void setAboutDialogs(AboutDialogs& dialogs) { aboutDialogs_ = &dialogs; }
  // What "Pre&ferences..." and "&User Devices..." open; the main window gives its own.
  void setConfigDialogs(ConfigDialogs& dialogs) { configDialogs_ = &dialogs; }

  // What the configuration dialogs work with: the user-interface thread's settings, saved and
  // handed over to the display thread as the dialogs say.
  ConfigDialogHost configDialogHost();

 private:
  // What the VE learn run needs of the program and the window.
  VeLearnShell veLearnShell();
  void onCharacter(char c);
  void runPreferences();
  void runUserDevices();
  // Units or channels changed in a dialog: SettingsChanged, which makes the analysis display
  // rebuild its file before it is shown again.
  void noteSettingsChanged();
  void startDataLog();
  void closeDataLog();
  void startPlayback();
  void stopPlayback();
  // Stops a log that plays back, its progress bar and latch, and puts the menu back; false when
  // none was playing.
  bool endPlayingLog();
  bool selectPort(int id);
  // The data log, playback and VE learning commands (those that start one leave the analysis and
  // flash displays first); false for any other command.
  bool runRecordingCommand(int id);
  // The help, about, malfunction, bank select, graph and table windows; false for other commands.
  bool showWindowOf(int id);
  // The port typed in the Other Port dialog, trimmed; nothing when cancelled or not a port.
  std::optional<std::string> askPortPath();
  void switchLive(DisplayMode target);
  void switchToFlash();
  void destroyFloatingWindows();
  void switchToAnalysis();
  void stopPlaybackAndLearning();
  // Holds the display thread between two frames for a switch; false (and told) when it did not
  // stop in time, and the switch is then not made.
  bool holdDisplayThread();
  void tearDownFor(DisplayMode target);
  void setItemEnabled(int id, bool enabled);
  void applyInitialMenuStates();
  void showLogMenu(bool logging);
  void showPlaybackMenu(bool playing);
  void portStateChanged(bool open);
  void linkSilenceChanged(bool silent);
  void takeLiveFocus();
  void portOpenFailed(const LinkEvent& event);
  // The message box a log or playback result carries, if any.
  void present(const LogResult& result);
  void logWriteFailed();
  void paintLoggingValue();
  void refreshPanelLog();
  bool portOpen() const;
  bool isMenuCommand(int id) const;

  Program& program_;
  WindowHost& host_;
  WindowSurface& surface_;
  ControlFactory& factory_;
  MenuBarState& menu_;
  const std::vector<std::string> detectedPorts_;
  PlaybackStrip strip_;
  FloatingWindow* malfWindow_ = nullptr;
  FloatingWindow* bankWindow_ = nullptr;
  bool flashTools_ = false;
  AboutDialogs* aboutDialogs_ = nullptr;
  ConfigDialogs* configDialogs_ = nullptr;
  std::string portProblemShown_;  // the port and reason of the last port message shown
  bool bySignal_ = false;         // the shutdown to come was asked for by a stop signal
};

}  // namespace arv
