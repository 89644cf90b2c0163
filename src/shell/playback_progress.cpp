// The progress bar of a played log.
#include "shell/playback_progress.h"

namespace arv {

// Shows playback progress on a bar that one thread creates and removes while another steps it,
// with a mutex guarding the pointer; steps counted before the bar exists become its starting
// position.
void PlaybackProgress::create(ControlFactory& factory, int range) {
  std::unique_ptr<ProgressControl> bar =
      factory.createProgressBar(kProgressBarId, kProgressBarRect);
  bar->setRange(0, range);
  bar->setStep(1);
  std::lock_guard<std::mutex> lock(mutex_);
  bar->setPosition(earlySteps_);
  earlySteps_ = 0;
  bar_ = std::move(bar);
}

void PlaybackProgress::destroy() {
  // Receives the bar under the lock but destroys it after the release, so the control's teardown
  // does not hold up step().
  std::unique_ptr<ProgressControl> bar;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    bar = std::move(bar_);
    earlySteps_ = 0;
  }
}

bool PlaybackProgress::exists() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bar_ != nullptr;
}

void PlaybackProgress::step() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (bar_) {
    bar_->stepIt();
  } else {
    ++earlySteps_;
  }
}

int PlaybackProgress::position() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return bar_ ? bar_->position() : -1;
}

}  // namespace arv
