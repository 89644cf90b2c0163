// The data log and playback file dialogs.
#include "shell/log_dialogs.h"

namespace arv {

// Both entry points return cancelled at once while their recorder or playback is active, then ask
// for a path through the one shared dialog and hand it on with the settings that supplied the
// starting folder and name. A cancelled dialog and an empty choice both end as an empty optional,
// so callers need a single test.
std::optional<std::string> chooseDataLog(Dialogs& dialogs, const char* title,
                                         const std::string& folder, const std::string& name) {
  FileDialogRequest request;
  request.title = title;
  request.filters = {{"DataLogs (*.dat)", "*.dat"}};
  request.startFolder = folder;
  request.proposedName = name;
  std::optional<std::string> chosen = dialogs.openFile(request);
  if (chosen && chosen->empty()) chosen.reset();
  return chosen;
}

LogResult openDataLogWithDialog(LogRecorder& recorder, Dialogs& dialogs, Settings& settings) {
  if (recorder.logging()) return kLogCancelled;
  std::optional<std::string> chosen =
      chooseDataLog(dialogs, kLogDialogTitle, settings.dlogPath, settings.dlogName);
  if (!chosen) return kLogCancelled;
  // The dot is sought in the name part alone, so logs.old/run1 becomes logs.old/run1.dat, while
  // run.1 stays as typed.
  std::string path = *chosen;
  // The dialog's default extension: a name typed without one gets ".dat".
  if (splitPath(path).name.find('.') == std::string::npos) path += ".dat";
  return recorder.open(path, settings);
}

LogResult startPlaybackWithDialog(Playback& playback, Dialogs& dialogs, Settings& settings) {
  if (playback.playing()) return kLogCancelled;
  const std::optional<std::string> chosen =
      chooseDataLog(dialogs, kPlaybackDialogTitle, settings.playPath, settings.playName);
  if (!chosen) return kLogCancelled;
  return playback.start(*chosen, settings);
}

}  // namespace arv
