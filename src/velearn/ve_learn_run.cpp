// Starting, writing and saving a VE learn run.
#include "velearn/ve_learn_run.h"

#include <mutex>

#include "acquisition/log_recorder.h"
#include "velearn/classic_bin.h"

namespace arv {
namespace {

// The smoother's message of a write, if it gave one.
// The write-error message with the system's reason, so that a full disk says so.
VeRunMessage writeErrorMessage(const BinVeWrite& written) {
  std::string text = kVeWriteErrorText;
  if (!written.reason.empty()) text += "\n\n" + written.reason + " (the old file is kept)";
  return {text, kVeWriteErrorCaption};
}

void addSmootherMessage(const BinVeWrite& written, VeRunResult& result) {
  if (!written.text.empty()) result.messages.push_back({written.text, written.caption});
}

struct RunFiles {
  std::string sourcePath;
  std::string newPath;
  int revision = 0;
};

// Copies the paths and revision under the mutex, so the callers can go on to write the image
// without holding it.
RunFiles runFiles(const VeLearnState& state) {
  std::lock_guard<std::mutex> lock(state.mutex);
  return {state.sourcePath, state.newPath, state.sourceRevision};
}

}  // namespace

VeRunResult beginVeLearnRun(VeLearnState& state, const VeRunFiles& files,
                            const std::function<void()>& repaint) {
  // Checked before anything is learned: the table would otherwise go into a file of the user's.
  if (const std::string problem = newImageProblem(files.sourcePath, files.newPath);
      !problem.empty()) {
    return {
        -1,
        {{"Can not write the new BIN " + files.newPath + ": " + problem, kNotClassicBinCaption}}};
  }
  state.veLearnRunning.store(true);
  state.nextAutoSave.store(files.secondTicks + 60u * static_cast<uint32_t>(files.autoVTime));
  if (readBinVe(state, files.sourcePath, repaint) != 0) {
    state.veLearnRunning.store(false);
    return {-1, {{kVeReadErrorText, kVeReadErrorCaption}}};
  }
  clearVeLearn(state);
  std::lock_guard<std::mutex> lock(state.mutex);
  state.sourcePath = files.sourcePath;
  state.newPath = files.newPath;
  state.sourceRevision = files.revision;
  return {};
}

// Reads settings.newVe and its name and folder, so the caller must have stored the new image's
// names first.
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

VeRunResult writeVeLearnRun(VeLearnState& state) {
  const RunFiles files = runFiles(state);
  BinVeWrite written;
  {
    std::lock_guard<std::mutex> image(state.imageMutex);
    written = writeBinVe(state, files.sourcePath, files.newPath, files.revision);
  }
  VeRunResult result{written.status, {}};
  addSmootherMessage(written, result);
  if (written.status != 0) result.messages.push_back(writeErrorMessage(written));
  return result;
}

VeRunResult autoSaveVe(VeLearnState& state, const std::function<void()>& repaint) {
  if (!state.veLearnRunning.load()) return {1, {}};
  const RunFiles files = runFiles(state);
  BinVeWrite written;
  int read = 0;
  {
    std::lock_guard<std::mutex> image(state.imageMutex);
    written = writeBinVe(state, files.sourcePath, files.newPath, files.revision);
    // The new image becomes the base of further learning.
    if (written.status == 0) read = readBinVe(state, files.newPath, repaint);
    if (written.status == 0 && read == 0) clearVeLearn(state);
  }
  VeRunResult result;
  addSmootherMessage(written, result);
  if (written.status != 0) {
    result.messages.push_back(writeErrorMessage(written));
    result.status = -1;
  } else if (read != 0) {
    result.messages.push_back({kVeReadErrorText, kVeReadErrorCaption});
    result.status = -1;
  }
  return result;
}

}  // namespace arv
