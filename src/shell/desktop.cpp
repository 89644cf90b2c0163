// The start-up order of the desktop program.
#include "shell/desktop.h"

#include <system_error>

#include "platform/paths.h"
#include "platform/qt/qt_alert_sound.h"
#include "shell/serial_port_list.h"

namespace arv {
namespace {

constexpr const char* kThreadFailedText = "CreateThread failed";

// Keeps only the first kMaxDetectedPorts names when more are detected, so the menu is never handed
// more ports than that limit.
std::vector<std::string> menuPorts(const std::string& sysClassTty) {
  std::vector<std::string> ports = detectSerialPorts(sysClassTty);
  if (ports.size() > static_cast<size_t>(menu_id::kMaxDetectedPorts)) {
    ports.resize(static_cast<size_t>(menu_id::kMaxDetectedPorts));
  }
  return ports;
}

// Starts a thread; false when the system would not create it.
template <class Start>
bool started(Start&& start) {
  // Only std::system_error, which std::thread throws when no thread can be created, becomes false;
  // other exceptions pass through.
  try {
    start();
    return true;
  } catch (const std::system_error&) {
    return false;
  }
}

}  // namespace

Desktop::Desktop(const DesktopOptions& options)
    : dialogs_(options.dialogs != nullptr ? *options.dialogs : ownerlessDialogs_),
      scripted_(options.dialogs != nullptr) {
  AlertSound* sound = options.sound;
  if (sound == nullptr) {
    ownSound_ = std::make_unique<QtAlertSound>();
    sound = ownSound_.get();
  }
  const std::string configPath = options.configPath.empty() ? configFilePath() : options.configPath;
  Clock& clock = options.clock != nullptr ? *options.clock : systemClock();
  program_ = std::make_unique<Program>(ProgramEnvironment{clock, dialogs_, *sound, configPath});
  // Overrides the port in the settings before the window is built on the program.
  if (!options.port.empty()) program_->settings.port = options.port;
  window_ = std::make_unique<MainWindow>(*program_, menuPorts(options.sysClassTty));
  window_->shell().setFlashTools(options.flashTools);
  // The program took dialogs_ before there was a window to own them, so the target is switched
  // once the window exists. Dialogs supplied in the options stay in place.
  if (!scripted_) {
    windowDialogs_ = std::make_unique<QtDialogs>(window_.get());
    dialogs_.setTarget(*windowDialogs_);
  }
  window_->show();
}

Desktop::~Desktop() {
  // Threads first: they draw on the window and post to it.
  program_->stopThreads();
  // The timer was given the program's state and the window the program itself, so both go before
  // program_.
  ticks_.reset();
  window_.reset();
  program_.reset();
}

int Desktop::start() {
  Program& p = *program_;
  ticks_ = std::make_unique<SecondTicksTimer>(p.state.secondTicks);
  Dialogs& unowned = scripted_ ? static_cast<Dialogs&>(dialogs_) : ownerlessDialogs_;
  if (!started([&] { p.displayThread.start(); })) {
    unowned.messageBox(kThreadFailedText, "display", MessageButtons::Ok, MessageIcon::None);
    return -1;
  }
  // Set before the thread starts, so it never runs without them.
  p.comm.setCallbacks(shell().commCallbacks());
  if (!started([&] { p.comm.start(); })) {
    // The display thread is already running here; the destructor stops it.
    unowned.messageBox(kThreadFailedText, "comm", MessageButtons::Ok, MessageIcon::None);
    return -1;
  }
  shell().switchDisplay(menu_id::kVantix);
  return 0;
}

}  // namespace arv
