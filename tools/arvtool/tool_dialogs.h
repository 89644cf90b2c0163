// The dialogs of a command-line run: every message box becomes one line on stderr (its caption
// and text, line breaks folded), answered as the default button; file and text dialogs are
// cancelled.
#pragma once

#include <string>

#include "platform/dialogs.h"

namespace arv::tool {

// Prints "arvtool: CAPTION: TEXT" on stderr as one line.
void printMessage(const std::string& caption, const std::string& text);

class ToolDialogs : public Dialogs {
 public:
  MessageResult messageBox(const std::string& text, const std::string& caption,
                           MessageButtons buttons, MessageIcon icon) override;
  std::optional<std::string> openFile(const FileDialogRequest& request) override;
  std::optional<std::string> saveFile(const FileDialogRequest& request) override;
  std::optional<std::string> askText(const TextRequest& request) override;

  int shown() const { return shown_; }

 private:
  int shown_ = 0;
};

}  // namespace arv::tool
