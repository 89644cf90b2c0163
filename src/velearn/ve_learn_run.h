// A VE learn run's files: learning on from an image's VE table into a new image, and writing
// the learned table into that image at stop, at each automatic save and at exit. The messages
// come back in the results; choosing the images and showing the messages is the caller's.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "config/settings.h"
#include "velearn/ve_learn_state.h"

namespace arv {

constexpr const char* kBinOpenErrorText = "Can not open BIN File";
constexpr const char* kBinOpenErrorCaption = "File Open Error";
constexpr const char* kVeReadErrorText = "Error reading VE table from BIN File";
constexpr const char* kVeReadErrorCaption = "File Read Error";
constexpr const char* kVeWriteErrorText = "Error Writing VE table to BIN File";
constexpr const char* kVeWriteErrorCaption = "File Write Error";

struct VeRunMessage {
  std::string text;
  std::string caption;
  friend bool operator==(const VeRunMessage&, const VeRunMessage&) = default;
};

// What a step of a run came to: 0, -1 on failure, 1 when there was nothing to do; and the
// messages to show, in order.
struct VeRunResult {
  int status = 0;
  std::vector<VeRunMessage> messages;
};

// Where a run learns from and writes to, and when its first automatic save is due.
struct VeRunFiles {
  std::string sourcePath;
  std::string newPath;
  int revision = 0;          // the source image's revision
  uint32_t secondTicks = 0;  // SecondTicks now
  int autoVTime = 0;         // [AUTOVTIME], minutes between automatic saves
};

// Learning on with the source's VE table as OriginalVe and newPath as the image to write, the
// learned data cleared; repaint (may be empty) is asked for once the table is read. -1 with a
// message when newPath may not take the table (newImageProblem: the source itself, or a file that
// is no sound Classic image) or the table cannot be read (learning stays off).
VeRunResult beginVeLearnRun(VeLearnState& state, const VeRunFiles& files,
                            const std::function<void()>& repaint);

// The remembered paths of a run that started: [LEARNVE…] from the source, [FLSHBIN…] from the
// new image ([NEWVE…]).
void recordStartedRun(Settings& settings, const std::string& sourcePath);

// With learning switched off by the caller (where no frame is in hand): the learned table
// written into the new image. writeBinVe's status; the smoother's message, and on -1 the
// write-error message.
VeRunResult writeVeLearnRun(VeLearnState& state);

// The automatic save while learning: the new image written, read back as OriginalVe and the
// learned data cleared. 1 when learning is off, 0, or -1 with the message. Display thread.
VeRunResult autoSaveVe(VeLearnState& state, const std::function<void()>& repaint);

}  // namespace arv
