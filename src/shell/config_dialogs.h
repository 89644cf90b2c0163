// The two configuration dialogs as the shell opens them, and what they need of the program.
#pragma once

#include <functional>

#include "config/settings.h"
#include "decoding/sensor_devices.h"
#include "platform/dialogs.h"

namespace arv {

// Everything runs on the user-interface thread.
struct ConfigDialogHost {
  Settings& settings;  // the settings the user-interface thread edits and saves
  DeviceList& devices;
  Dialogs& dialogs;
  std::function<void()> save;             // saveConfig
  std::function<void()> setUpChannels;    // the channel set-up from `settings`
  std::function<void()> repaintMain;      // the main window repainted, background erased
  std::function<void()> settingsChanged;  // units or channels changed: SettingsChanged
  std::function<void()> beep;             // the system's sound for rejected input
};

// Each call shows its dialog modally over the main window and returns once it is closed.
class ConfigDialogs {
 public:
  virtual ~ConfigDialogs() = default;
  virtual void runPreferences(ConfigDialogHost& host) = 0;
  virtual void runUserDevices(ConfigDialogHost& host) = 0;
};

}  // namespace arv
