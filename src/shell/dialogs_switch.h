// A Dialogs that passes every call on to another one, which can be changed: the program's
// dialogs exist before the main window that later owns them.
#pragma once

#include "platform/dialogs.h"

namespace arv {

class DialogsSwitch : public Dialogs {
 public:
  explicit DialogsSwitch(Dialogs& target) : target_(&target) {}
  // UI thread, before any other thread may raise a dialog.
  void setTarget(Dialogs& target) { target_ = &target; }

  MessageResult messageBox(const std::string& text, const std::string& caption,
                           MessageButtons buttons, MessageIcon icon) override {
    return target_->messageBox(text, caption, buttons, icon);
  }
  std::optional<std::string> openFile(const FileDialogRequest& request) override {
    return target_->openFile(request);
  }
  std::optional<std::string> saveFile(const FileDialogRequest& request) override {
    return target_->saveFile(request);
  }
  std::optional<std::string> askText(const TextRequest& request) override {
    return target_->askText(request);
  }

 private:
  Dialogs* target_;
};

}  // namespace arv
