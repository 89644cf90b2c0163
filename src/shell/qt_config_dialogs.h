// The preferences and user devices dialogs on Qt, owned by the main window.
#pragma once

#include <QPointer>
#include <QWidget>

#include "shell/config_dialogs.h"

namespace arv {

class QtConfigDialogs : public ConfigDialogs {
 public:
  explicit QtConfigDialogs(QWidget* owner) : owner_(owner) {}
  void runPreferences(ConfigDialogHost& host) override;
  void runUserDevices(ConfigDialogHost& host) override;

 private:
  QPointer<QWidget> owner_;
  int currentUserDevice_ = 0;  // kept from one opening of the dialog to the next
};

}  // namespace arv
