// Starting, stopping and saving a VE learn run.
#include "velearn/ve_learn_run.h"

#include <mutex>

#include "acquisition/log_recorder.h"
#include "velearn/classic_bin.h"
#include "velearn/ve_bin_names.h"

namespace arv {
namespace {

// ModalOpen for as long as the command's file dialogs may be up.
class ModalScope {
 public:
  explicit ModalScope(std::atomic<bool>& flag) : flag_(flag) { flag_.store(true); }
  ~ModalScope() { end(); }
  ModalScope(const ModalScope&) = delete;
  ModalScope& operator=(const ModalScope&) = delete;
  void end() { flag_.store(false); }

 private:
  std::atomic<bool>& flag_;
};

FileDialogRequest binDialog(const char* title, const Settings& settings,
                            const std::string& proposedName, bool mustExist) {
  FileDialogRequest request;
  request.title = title;
  request.filters = {{"BIN (*.bin)", "*.bin"}, {"All (*.*)", "*.*"}};
  request.startFolder = settings.newVePath;
  request.proposedName = proposedName;
  request.mustExist = mustExist;
  return request;
}

void message(Dialogs& dialogs, const char* text, const char* caption) {
  dialogs.messageBox(text, caption, MessageButtons::Ok, MessageIcon::Information);
}

// The smoother's message of a write, shown once the image is unlocked.
void showSmootherMessage(const BinVeWrite& written, Dialogs& dialogs) {
  if (!written.text.empty()) message(dialogs, written.text.c_str(), written.caption.c_str());
}

struct RunFiles {
  std::string sourcePath;
  std::string newPath;
  int revision = 0;
};

RunFiles runFiles(const VeLearnState& state) {
  std::lock_guard<std::mutex> lock(state.mutex);
  return {state.sourcePath, state.newPath, state.sourceRevision};
}

void recordStartedRun(Settings& settings, const std::string& sourcePath) {
  const PathParts source = splitPath(sourcePath);
  settings.learnVe = sourcePath;
  settings.learnVeName = source.name;
  settings.learnVePath = source.folder;
  // The new image is the one offered for flash programming.
  settings.flshBin = settings.newVe;
  settings.flshBinFile = settings.newVeName;
  settings.flshBinPath = settings.newVePath;
}

// Learning off where no frame is in hand, so that the image written holds every frame learned
// and no frame learns after it.
bool learningOff(VeLearnState& state, VeLearnShell& shell) {
  const auto off = [&state] { state.veLearnRunning.store(false); };
  if (!shell.betweenFrames) {
    off();
    return true;
  }
  return shell.betweenFrames(off);
}

}  // namespace

int BeginVeLearnRun(VeLearnState& state, VeLearnShell& shell, const std::string& sourcePath,
                    const std::string& newPath, int revision) {
  state.veLearnRunning.store(true);
  state.nextAutoSave.store(shell.secondTicks.load() +
                           60u * static_cast<uint32_t>(shell.settings.autoVTime));
  if (ReadBinVe(state, sourcePath, shell.repaint) != 0) {
    message(shell.dialogs, kVeReadErrorText, kVeReadErrorCaption);
    state.veLearnRunning.store(false);
    return -1;
  }
  ClearVeLearn(state);
  std::lock_guard<std::mutex> lock(state.mutex);
  state.sourcePath = sourcePath;
  state.newPath = newPath;
  state.sourceRevision = revision;
  return 0;
}

void StartVeLearn(VeLearnState& state, VeLearnShell& shell) {
  if (state.veLearnRunning.load()) return;
  Settings& settings = shell.settings;
  ModalScope modal(shell.modalOpen);
  FileDialogRequest sourceDialog =
      binDialog(kLearnFromDialogTitle, settings, settings.newVeName, true);
  sourceDialog.defaultExtension = "bin";
  const std::optional<std::string> source = shell.dialogs.openFile(sourceDialog);
  if (!source || source->empty()) return;

  const ClassicBinCheck check = CheckClassicBin(*source);
  if (check.revision == -1) message(shell.dialogs, kBinOpenErrorText, kBinOpenErrorCaption);
  if (!check.text.empty()) message(shell.dialogs, check.text.c_str(), check.caption.c_str());
  if (!check.ok()) return;
  const int revision = check.revision;

  const PathParts sourceParts = splitPath(*source);
  settings.newVeName = sourceParts.name;
  settings.newVePath = sourceParts.folder;
  const std::optional<std::string> chosen = shell.dialogs.saveFile(binDialog(
      kNewBinDialogTitle, settings, proposeNewBinName(sourceParts.name, revision), false));
  modal.end();
  if (!chosen || chosen->empty()) return;
  const NewBinNames names = newBinNames(*chosen);
  settings.newVe = names.path;
  settings.newVeName = names.name;
  settings.newVePath = names.folder;

  if (BeginVeLearnRun(state, shell, *source, names.path, revision) != 0) return;
  recordStartedRun(settings, *source);
  if (shell.saveConfig) shell.saveConfig();
  if (shell.learnMenu) shell.learnMenu(true);
  if (shell.repaint) shell.repaint();
}

int StopVeLearn(VeLearnState& state, VeLearnShell& shell) {
  if (!state.veLearnRunning.load()) return 1;
  if (!learningOff(state, shell)) return -1;
  const RunFiles files = runFiles(state);
  BinVeWrite written;
  {
    std::lock_guard<std::mutex> image(state.imageMutex);
    written = WriteBinVe(state, files.sourcePath, files.newPath, files.revision);
  }
  showSmootherMessage(written, shell.dialogs);
  const int result = written.status;
  if (result != 0) message(shell.dialogs, kVeWriteErrorText, kVeWriteErrorCaption);
  // Learning is off either way, so the menu offers to start it again.
  if (shell.learnMenu) shell.learnMenu(false);
  if (result == 0 && shell.repaint) shell.repaint();
  return result;
}

int AutoSaveVe(VeLearnState& state, VeLearnShell& shell) {
  if (!state.veLearnRunning.load()) return 1;
  const RunFiles files = runFiles(state);
  BinVeWrite written;
  int read = 0;
  {
    std::lock_guard<std::mutex> image(state.imageMutex);
    written = WriteBinVe(state, files.sourcePath, files.newPath, files.revision);
    // The new image becomes the base of further learning.
    if (written.status == 0) read = ReadBinVe(state, files.newPath, shell.repaint);
    if (written.status == 0 && read == 0) ClearVeLearn(state);
  }
  showSmootherMessage(written, shell.dialogs);
  if (written.status != 0) {
    message(shell.dialogs, kVeWriteErrorText, kVeWriteErrorCaption);
    return -1;
  }
  if (read != 0) {
    message(shell.dialogs, kVeReadErrorText, kVeReadErrorCaption);
    return -1;
  }
  return 0;
}

void VeLearnExitWrite(VeLearnState& state, VeLearnShell& shell) {
  if (!state.veLearnRunning.load()) return;
  // A stuck learning thread must not cost the run: the image is written all the same.
  if (!learningOff(state, shell)) state.veLearnRunning.store(false);
  const RunFiles files = runFiles(state);
  std::lock_guard<std::mutex> image(state.imageMutex);
  WriteBinVe(state, files.sourcePath, files.newPath, files.revision);
}

}  // namespace arv
