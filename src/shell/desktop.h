// One run of the desktop program: the program object, the main window and the seconds timer,
// made and started in the start-up order, and taken down with the threads stopped before the
// window goes.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/qt/qt_dialogs.h"
#include "platform/qt/second_ticks_timer.h"
#include "platform/sound.h"
#include "shell/dialogs_switch.h"
#include "shell/main_window.h"
#include "shell/program.h"

namespace arv {

struct DesktopOptions {
  std::string configPath;  // empty: configFilePath()
  // The dialogs to use instead of the window's message boxes and file dialogs (tests script
  // them); nullptr for the real ones.
  Dialogs* dialogs = nullptr;
  Clock* clock = nullptr;                      // nullptr: the system clock
  AlertSound* sound = nullptr;                 // nullptr: the desktop's bell
  std::string sysClassTty = "/sys/class/tty";  // where serial ports are looked for
  bool flashTools = false;                     // the --flash-tools launch option
  std::string port;                            // --port: replaces [PORT] when not empty
};

class Desktop {
 public:
  // Start-up up to the shown window: the program folder and configuration, the channels, and
  // the main window. Needs the QApplication.
  explicit Desktop(const DesktopOptions& options);
  ~Desktop();
  Desktop(const Desktop&) = delete;
  Desktop& operator=(const Desktop&) = delete;

  // The rest of the start-up: the seconds timer, the display and communication threads, and
  // the main display, which opens the configured port. 0, or -1 when a thread could not be
  // started (after its message); the program then ends.
  int start();

  Program& program() { return *program_; }
  MainWindow& window() { return *window_; }
  Shell& shell() { return window_->shell(); }

 private:
  QtDialogs ownerlessDialogs_{nullptr};
  DialogsSwitch dialogs_;
  std::unique_ptr<AlertSound> ownSound_;
  std::unique_ptr<Program> program_;
  std::unique_ptr<MainWindow> window_;
  std::unique_ptr<QtDialogs> windowDialogs_;
  std::unique_ptr<SecondTicksTimer> ticks_;
  bool scripted_ = false;
};

}  // namespace arv
