// File positioning of the data-log sources and the end-of-file hand-over to the shell.
#include "acquisition/byte_source.h"

namespace arv {

long FileSource::position() const {
  std::FILE* file = file_.load(std::memory_order_acquire);
  return file == nullptr ? -1 : std::ftell(file);
}

int FileSource::seek(long offset) {
  std::FILE* file = file_.load(std::memory_order_acquire);
  if (file == nullptr) return -1;
  return std::fseek(file, offset, SEEK_SET) == 0 ? 0 : -1;
}

// The seek goes first, so a failed one leaves the end flag as it was; a successful fseek also
// clears stdio's own end-of-file mark.
int FileSource::seekAndResume(long offset) {
  if (seek(offset) != 0) return -1;
  end_.store(false, std::memory_order_release);
  return 0;
}

// A move to before the start of the file makes fseek fail, with the position unchanged.
int FileSource::step(long delta) {
  std::FILE* file = file_.load(std::memory_order_acquire);
  if (file == nullptr) return -1;
  return std::fseek(file, delta, SEEK_CUR) == 0 ? 0 : -1;
}

// From offset 300 the next read is at 295. The end flag is not touched, so a file already marked
// as ended stays ended.
void FrameSource::stepBack() {
  switch (mode_.load(std::memory_order_relaxed)) {
    case SourceMode::Analysis:
      analysis_.step(-kStepBackBytes);
      break;
    case SourceMode::Playback:
      playback_.step(-kStepBackBytes);
      break;
    default:
      break;
  }
}

int FrameSource::resumePlaybackAt(long offset) {
  if (playback_.seekAndResume(offset) != 0) return -1;
  // The exchange tests and clears the flag in one step, so one ending brings at most one repaint
  // here.
  if (playbackEnded_.exchange(false, std::memory_order_acq_rel) && repaint_) repaint_();
  return 0;
}

int FrameSource::fileEnded(SourceMode mode) {
  fileOf(mode).markEnd();
  if (mode == SourceMode::Playback) {
    // Stored before the request, so that a repaint already sees playback as ended.
    playbackEnded_.store(true, std::memory_order_release);
    if (repaint_) repaint_();
  }
  return -1;
}

int FrameSource::idle() {
  clock_.sleepMs(1);
  return 0;
}

}  // namespace arv
