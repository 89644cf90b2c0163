// Choosing the images of a VE learn run, and showing what its steps report.
#include "shell/ve_learn_commands.h"

#include "acquisition/log_recorder.h"
#include "shell/modal_scope.h"
#include "velearn/classic_bin.h"
#include "velearn/ve_bin_names.h"

namespace arv {
namespace {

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

void message(Dialogs& dialogs, const std::string& text, const std::string& caption) {
  dialogs.messageBox(text, caption, MessageButtons::Ok, MessageIcon::Information);
}

int report(const VeRunResult& result, Dialogs& dialogs) {
  for (const VeRunMessage& m : result.messages) message(dialogs, m.text, m.caption);
  return result.status;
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

// The image to learn from, checked: its path and revision, or nothing (after the check's
// messages).
std::optional<std::pair<std::string, int>> chooseSource(VeLearnShell& shell) {
  FileDialogRequest request =
      binDialog(kLearnFromDialogTitle, shell.settings, shell.settings.newVeName, true);
  request.defaultExtension = "bin";
  const std::optional<std::string> source = shell.dialogs.openFile(request);
  if (!source || source->empty()) return std::nullopt;
  const ClassicBinCheck check = checkClassicBin(*source);
  if (check.revision == -1) message(shell.dialogs, kBinOpenErrorText, kBinOpenErrorCaption);
  if (!check.text.empty()) message(shell.dialogs, check.text, check.caption);
  if (!check.ok()) return std::nullopt;
  return std::pair{*source, check.revision};
}

}  // namespace

void startVeLearn(VeLearnState& state, VeLearnShell& shell) {
  if (state.veLearnRunning.load()) return;
  Settings& settings = shell.settings;
  std::optional<std::pair<std::string, int>> source;
  std::optional<std::string> chosen;
  {
    ModalScope modal(shell.modalOpen);
    source = chooseSource(shell);
    if (!source) return;
    const PathParts sourceParts = splitPath(source->first);
    settings.newVeName = sourceParts.name;
    settings.newVePath = sourceParts.folder;
    chosen = shell.dialogs.saveFile(binDialog(
        kNewBinDialogTitle, settings, proposeNewBinName(sourceParts.name, source->second), false));
  }
  if (!chosen || chosen->empty()) return;
  const NewBinNames names = newBinNames(*chosen);
  settings.newVe = names.path;
  settings.newVeName = names.name;
  settings.newVePath = names.folder;

  const VeRunFiles files{source->first, names.path, source->second, shell.secondTicks.load(),
                         settings.autoVTime};
  if (report(beginVeLearnRun(state, files, shell.repaint), shell.dialogs) != 0) return;
  recordStartedRun(settings, source->first);
  if (shell.saveConfig) shell.saveConfig();
  if (shell.learnMenu) shell.learnMenu(true);
  if (shell.repaint) shell.repaint();
}

int stopVeLearn(VeLearnState& state, VeLearnShell& shell) {
  if (!state.veLearnRunning.load()) return 1;
  if (!learningOff(state, shell)) return -1;
  const int result = report(writeVeLearnRun(state), shell.dialogs);
  // Learning is off either way, so the menu offers to start it again.
  if (shell.learnMenu) shell.learnMenu(false);
  if (result == 0 && shell.repaint) shell.repaint();
  return result;
}

int autoSaveVeAndReport(VeLearnState& state, VeLearnShell& shell) {
  return report(autoSaveVe(state, shell.repaint), shell.dialogs);
}

void veLearnExitWrite(VeLearnState& state, VeLearnShell& shell) {
  if (!state.veLearnRunning.load()) return;
  // A stuck learning thread must not cost the run: the image is written all the same.
  if (!learningOff(state, shell)) state.veLearnRunning.store(false);
  writeVeLearnRun(state);
}

}  // namespace arv
