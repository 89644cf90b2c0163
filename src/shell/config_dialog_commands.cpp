// "Pre&ferences..." and "&User Devices...": the dialogs run on the program's settings, which are
// saved and handed over to the display thread whole.
#include "shell/modal_scope.h"
#include "shell/shell.h"

namespace arv {

ConfigDialogHost Shell::configDialogHost() {
  Program& p = program_;
  return ConfigDialogHost{p.settings,
                          p.devices,
                          p.dialogs,
                          [&p] { p.saveConfig(); },
                          [&p] { p.handOverSettings(true); },
                          [this] { surface_.invalidate(true); },
                          [this] { noteSettingsChanged(); },
                          [&p] { p.sound.alert(); }};
}

void Shell::noteSettingsChanged() { program_.state.settingsChanged.store(true); }

void Shell::runPreferences() {
  if (configDialogs_ == nullptr) return;
  {
    ModalScope modal(program_.state.modalOpen);
    ConfigDialogHost host = configDialogHost();
    configDialogs_->runPreferences(host);
  }
  strip_.refreshTrackbar();
}

void Shell::runUserDevices() {
  if (configDialogs_ == nullptr) return;
  ModalScope modal(program_.state.modalOpen);
  ConfigDialogHost host = configDialogHost();
  configDialogs_->runUserDevices(host);
}

}  // namespace arv
