// The flash display's two file choices: the BIN to program, accepted only when it is a whole
// Flash-edition image, and the file a read is saved to, with the overwrite question.
#include <filesystem>

#include "acquisition/log_recorder.h"
#include "displays/flash/flash_view.h"
#include "flash/flash_image.h"

namespace arv {
namespace {

// Asks the user for a file name and, when the answer is usable, records it in the settings the run
// later reads. Both choices share one course: raise the modal flag, fill a request from the
// remembered folder and name, ask, check the answer, then store full path, name and folder
// together and redraw the names. Leaving before the store keeps the earlier choice.
const std::vector<std::pair<std::string, std::string>> kBinFilters = {{"BIN (*.bin)", "*.bin"},
                                                                      {"All (*.*)", "*.*"}};

// ModalOpen while a dialog of the display is up.
class ModalFlag {
 public:
  // The flag is a plain bool and not a count, so the scopes must not nest: an inner one would
  // clear it while the outer dialog is still up.
  explicit ModalFlag(std::atomic<bool>& flag) : flag_(flag) { flag_.store(true); }
  ~ModalFlag() { flag_.store(false); }
  ModalFlag(const ModalFlag&) = delete;
  ModalFlag& operator=(const ModalFlag&) = delete;

 private:
  std::atomic<bool>& flag_;
};

}  // namespace

void FlashView::chooseProgramBin() {
  ModalFlag modal(state_.modalOpen);
  FileDialogRequest request;
  request.title = "Select BIN file to Flash to ARV";
  request.filters = kBinFilters;
  request.startFolder = settings_.flshBinPath;
  request.proposedName = settings_.flshBinFile;
  request.mustExist = true;
  const std::optional<std::string> path = dialogs_.openFile(request);
  if (!path) return;
  switch (checkFlashBinFile(*path)) {
    case BinCheck::CannotOpen:
      dialogs_.messageBox(std::string(kCannotOpenBinText), "File Open Error", MessageButtons::Ok,
                          MessageIcon::Information);
      return;
    case BinCheck::NotFlashEdition:
      dialogs_.messageBox(std::string(kNotFlashBinText), "Incorrect BIN File", MessageButtons::Ok,
                          MessageIcon::None);
      return;
    case BinCheck::TooShort:
      dialogs_.messageBox(std::string(kShortFlashBinText), "Incorrect BIN File", MessageButtons::Ok,
                          MessageIcon::None);
      return;
    case BinCheck::Accepted:
      break;
  }
  const PathParts parts = splitPath(*path);
  // Reached by an accepted image alone; a cancelled dialog or a refused file has returned above
  // with the settings untouched.
  settings_.flshBin = *path;
  settings_.flshBinFile = parts.name;
  settings_.flshBinPath = parts.folder;
  drawFileNames();
}

void FlashView::chooseReadBin() {
  ModalFlag modal(state_.modalOpen);
  FileDialogRequest request;
  request.title = "Select/Create File to Save ARV BIN to";
  request.filters = kBinFilters;
  request.startFolder = settings_.readBinPath;
  request.proposedName = settings_.readBinFile;
  request.defaultExtension = "bin";
  std::optional<std::string> path;
  // No asks for a name again with the same request, Yes or a name not yet in use goes on to the
  // store, and Cancel in either dialog gives up.
  for (;;) {
    path = dialogs_.saveFile(request);
    if (!path) return;
    std::error_code error;
    // The error_code form does not throw; when the check itself fails it returns false, and the
    // name is taken as new without the overwrite question.
    if (!std::filesystem::exists(*path, error)) break;
    const MessageResult answer =
        dialogs_.messageBox("BIN File Exists, Overwrite?", "File Exists",
                            MessageButtons::YesNoCancel, MessageIcon::None);
    if (answer == MessageResult::Yes) break;
    if (answer == MessageResult::Cancel) return;
  }
  const PathParts parts = splitPath(*path);
  settings_.readBin = *path;
  settings_.readBinFile = parts.name;
  settings_.readBinPath = parts.folder;
  drawFileNames();
}

}  // namespace arv
