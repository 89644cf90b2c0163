// The dialogs the program raises (message boxes, file dialogs), behind an interface so that tests
// script the user's answers and the command-line tool can print instead of asking.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace arv {

enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MessageIcon { None, Information, Warning, Error, Question };
enum class MessageResult { Ok, Cancel, Yes, No, Retry };

struct FileDialogRequest {
  std::string title;
  std::vector<std::pair<std::string, std::string>>
      filters;  // (description, pattern such as "*.dat")
  std::string startFolder;
  std::string proposedName;
  bool mustExist = false;
  bool promptOverwrite = false;
  std::string defaultExtension;  // added to a typed name without one, e.g. "dat"
};

// A one-line text the user types, such as a port path.
struct TextRequest {
  std::string title;
  std::string label;
  std::string proposedText;
  // Earlier answers offered in a drop-down of the field (the first shown); empty for none.
  std::vector<std::string> choices;
};

class Dialogs {
 public:
  virtual ~Dialogs() = default;
  // Shows a message box owned by the main window and returns the button pressed.
  virtual MessageResult messageBox(const std::string& text, const std::string& caption,
                                   MessageButtons buttons, MessageIcon icon) = 0;
  // Returns the chosen path, or nothing when the user cancelled.
  virtual std::optional<std::string> openFile(const FileDialogRequest& request) = 0;
  virtual std::optional<std::string> saveFile(const FileDialogRequest& request) = 0;
  // Returns the text typed, or nothing when the user cancelled.
  virtual std::optional<std::string> askText(const TextRequest& request) = 0;
};

// Records every message box and answers from a script; used by tests and the command-line tool.
class RecordingDialogs : public Dialogs {
 public:
  struct Message {
    std::string text;
    std::string caption;
    MessageButtons buttons;
    MessageIcon icon;
  };

  MessageResult messageBox(const std::string& text, const std::string& caption,
                           MessageButtons buttons, MessageIcon icon) override;
  std::optional<std::string> openFile(const FileDialogRequest& request) override;
  std::optional<std::string> saveFile(const FileDialogRequest& request) override;
  std::optional<std::string> askText(const TextRequest& request) override;

  // Answers are taken in order; when they run out, a message box answers Ok (or Yes) and a
  // file or text dialog is cancelled.
  std::vector<MessageResult> messageAnswers;
  std::vector<std::optional<std::string>> fileAnswers;
  std::vector<std::optional<std::string>> textAnswers;

  std::vector<Message> messages;
  std::vector<FileDialogRequest> fileRequests;
  std::vector<TextRequest> textRequests;
  // When set, each message is also printed to stderr as "CAPTION: TEXT".
  bool echoToStderr = false;

 private:
  size_t nextMessageAnswer_ = 0;
  size_t nextFileAnswer_ = 0;
  size_t nextTextAnswer_ = 0;
  std::optional<std::string> nextFile(const FileDialogRequest& request);
};

}  // namespace arv
