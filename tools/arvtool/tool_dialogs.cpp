// Message boxes of a command-line run, printed as single lines.
#include "tool_dialogs.h"

#include <cstdio>

#include "platform/stderr_print.h"

namespace arv::tool {

namespace {

// The system's texts break lines with "\n\n " and the like; a terminal line keeps one blank.
std::string folded(const std::string& text) {
  std::string out;
  for (const char c : text) {
    const bool blank = c == '\n' || c == '\r' || c == ' ' || c == '\t';
    if (!blank) {
      out += c;
    } else if (!out.empty() && out.back() != ' ') {
      out += ' ';
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

}  // namespace

void printMessage(const std::string& caption, const std::string& text) {
  printStderr("arvtool: %s: %s\n", folded(caption).c_str(), folded(text).c_str());
}

MessageResult ToolDialogs::messageBox(const std::string& text, const std::string& caption,
                                      MessageButtons buttons, MessageIcon) {
  printMessage(caption, text);
  ++shown_;
  switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
      return MessageResult::Yes;
    case MessageButtons::RetryCancel:
      return MessageResult::Cancel;
    default:
      return MessageResult::Ok;
  }
}

std::optional<std::string> ToolDialogs::openFile(const FileDialogRequest&) { return std::nullopt; }

std::optional<std::string> ToolDialogs::saveFile(const FileDialogRequest&) { return std::nullopt; }

std::optional<std::string> ToolDialogs::askText(const TextRequest&) { return std::nullopt; }

}  // namespace arv::tool
