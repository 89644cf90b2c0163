// The VE learning commands of the menu: "&Learn VE..." asks for the two images, the stop
// command, the automatic save and the exit write, each showing what the run reports.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>

#include "config/settings.h"
#include "platform/dialogs.h"
#include "velearn/ve_learn_run.h"
#include "velearn/ve_learn_state.h"

namespace arv {

constexpr const char* kLearnFromDialogTitle = "Select BIN to Learn From";
constexpr const char* kNewBinDialogTitle = "Select File to Create New BIN";

// What the learn commands need from the program.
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
void startVeLearn(VeLearnState& state, VeLearnShell& shell);

// The stop command (also before the analysis or flash display is entered): learning off between
// two frames, then the new image written. 1 when learning was off, else the write's result
// (after its messages); -1 without a message when the learning thread did not answer (learning
// stays on). UI thread.
int stopVeLearn(VeLearnState& state, VeLearnShell& shell);

// The automatic save, with its messages. Display thread.
int autoSaveVeAndReport(VeLearnState& state, VeLearnShell& shell);

// Program exit: when learning is on it is switched off between two frames (at once when the
// learning thread does not answer) and the new image written, without any message.
void veLearnExitWrite(VeLearnState& state, VeLearnShell& shell);

}  // namespace arv
