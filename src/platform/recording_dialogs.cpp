// A Dialogs implementation that records and answers from a script.
#include <cstdio>

#include "platform/dialogs.h"
#include "platform/stderr_print.h"

namespace arv {

// Answers dialog calls from a script instead of showing anything. A call is first recorded with
// what it was asked, then takes the next unused answer of its kind, and gets a default once the
// script has run out. Opening and saving share one list of requests and one run of answers, so a
// script must give file names in the order of the calls.
MessageResult RecordingDialogs::messageBox(const std::string& text, const std::string& caption,
                                           MessageButtons buttons, MessageIcon icon) {
  messages.push_back({text, caption, buttons, icon});
  if (echoToStderr) printStderr("%s: %s\n", caption.c_str(), text.c_str());
  if (nextMessageAnswer_ < messageAnswers.size()) return messageAnswers[nextMessageAnswer_++];
  switch (buttons) {
    case MessageButtons::YesNo:
    case MessageButtons::YesNoCancel:
      return MessageResult::Yes;
    case MessageButtons::RetryCancel:
      return MessageResult::Retry;
    default:
      return MessageResult::Ok;
  }
}

std::optional<std::string> RecordingDialogs::nextFile(const FileDialogRequest& request) {
  fileRequests.push_back(request);
  if (nextFileAnswer_ < fileAnswers.size()) return fileAnswers[nextFileAnswer_++];
  // With two names in fileAnswers, the third request, open or save, ends here.
  return std::nullopt;
}

std::optional<std::string> RecordingDialogs::openFile(const FileDialogRequest& request) {
  return nextFile(request);
}

std::optional<std::string> RecordingDialogs::saveFile(const FileDialogRequest& request) {
  return nextFile(request);
}

std::optional<std::string> RecordingDialogs::askText(const TextRequest& request) {
  textRequests.push_back(request);
  if (nextTextAnswer_ < textAnswers.size()) return textAnswers[nextTextAnswer_++];
  return std::nullopt;
}

}  // namespace arv
