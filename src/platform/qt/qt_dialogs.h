// Message boxes and file dialogs on Qt, owned by the main window. They are modal and run on the
// user-interface thread; a call from another thread waits for that thread to run it.
#pragma once

#include <QPointer>
#include <QWidget>

#include "platform/dialogs.h"

namespace arv {

class QtDialogs : public Dialogs {
 public:
  explicit QtDialogs(QWidget* owner) : owner_(owner) {}

  MessageResult messageBox(const std::string& text, const std::string& caption,
                           MessageButtons buttons, MessageIcon icon) override;
  // The start folder is used when it exists, else the user's home folder; "*.*" means every
  // file, as it does on Windows. Paths are returned as file-system bytes.
  std::optional<std::string> openFile(const FileDialogRequest& request) override;
  std::optional<std::string> saveFile(const FileDialogRequest& request) override;
  std::optional<std::string> askText(const TextRequest& request) override;

 private:
  QPointer<QWidget> owner_;
};

// What a title bar takes beside its caption: the window's icon and three buttons with margins.
constexpr int kTitleBarRoom = 160;

// The Qt name filter for one (description, pattern) pair.
QString qtFileFilter(const std::string& description, const std::string& pattern);

}  // namespace arv
