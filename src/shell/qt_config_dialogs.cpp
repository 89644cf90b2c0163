// Running the two configuration dialogs modally.
#include "shell/qt_config_dialogs.h"

#include "shell/qt_preferences_dialog.h"
#include "shell/qt_user_devices_dialog.h"

namespace arv {

// Each call builds its dialog on the stack with the host and the owner window, and blocks in
// exec() until the user closes it.
void QtConfigDialogs::runPreferences(ConfigDialogHost& host) {
  QtPreferencesDialog dialog(host, owner_.data());
  dialog.exec();
}

void QtConfigDialogs::runUserDevices(ConfigDialogHost& host) {
  QtUserDevicesDialog dialog(host, currentUserDevice_, owner_.data());
  dialog.exec();
}

}  // namespace arv
