// Switching VE learning on and off: choosing the image to learn from and the new image, and
// writing the learned table into the new image at stop, at each automatic save and at exit.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <string>

#include "config/settings.h"
#include "platform/dialogs.h"
#include "velearn/ve_learn_state.h"

namespace arv {

constexpr const char* kLearnFromDialogTitle = "Select BIN to Learn From";
constexpr const char* kNewBinDialogTitle = "Select File to Create New BIN";
constexpr const char* kBinOpenErrorText = "Can not open BIN File";
constexpr const char* kBinOpenErrorCaption = "File Open Error";
constexpr const char* kVeReadErrorText = "Error reading VE table from BIN File";
constexpr const char* kVeReadErrorCaption = "File Read Error";
constexpr const char* kVeWriteErrorText = "Error Writing VE table to BIN File";
constexpr const char* kVeWriteErrorCaption = "File Write Error";

// What the learn-run operations need from the program.
struct VeLearnShell {
  Settings& settings;
  Dialogs& dialogs;
  // Runs a step on the thread that learns from frames, between two frames, and returns once it
  // ran; false when that thread did not answer. Empty: no other thread learns.
  std::function<bool(const std::function<void()>& step)> betweenFrames;
  std::atomic<bool>& modalOpen;              // ModalOpen, set while the file dialogs are up
  const std::atomic<uint32_t>& secondTicks;  // SecondTicks
  // Saves the configuration when learning starts, the program's way (it shows what the save
  // reports); empty: not saved.
  std::function<void()> saveConfig;
  // The menu while learning (true): "St&op VeLearn" enabled, "&Learn VE..." greyed; false the
  // other way round.
  std::function<void(bool learning)> learnMenu;
  std::function<void()> repaint;  // the main window, erased and repainted
};

// "&Learn VE...": the two file dialogs, the image check and read, then learning on. UI thread.
void StartVeLearn(VeLearnState& state, VeLearnShell& shell);

// The part of StartVeLearn after the dialogs: learning on with sourcePath's VE table (of
// revision `revision`) as OriginalVe and newPath as the image to write, the learned data
// cleared. 0, or -1 after the read-error message (learning stays off).
int BeginVeLearnRun(VeLearnState& state, VeLearnShell& shell, const std::string& sourcePath,
                    const std::string& newPath, int revision);

// The stop command (also before the analysis or flash display is entered): learning off between
// two frames, then the new image written. 1 when learning was off, else WriteBinVe's result
// (after the write-error message on -1); -1 without a message when the learning thread did not
// answer (learning stays on). UI thread.
int StopVeLearn(VeLearnState& state, VeLearnShell& shell);

// The automatic save while learning: the new image written, read back as OriginalVe and the
// learned data cleared. 1 when learning is off, 0, or -1 after the message. Display thread.
int AutoSaveVe(VeLearnState& state, VeLearnShell& shell);

// Program exit: when learning is on it is switched off between two frames (at once when the
// learning thread does not answer) and the new image written, without any message.
void VeLearnExitWrite(VeLearnState& state, VeLearnShell& shell);

}  // namespace arv
