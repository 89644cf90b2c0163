// Playback start and stop, back-up and catch-up, delay and progress.
#include "acquisition/playback.h"

#include <algorithm>

#include "platform/regular_open.h"

namespace arv {

LogResult Playback::start(const std::string& path, Settings& settings) {
  if (playing()) return kLogCancelled;
  UniqueFile file = fopenForReading(path);
  if (!file) {
    return {LogStatus::OpenFailed, kPlaybackOpenErrorText, kFileOpenErrorCaption};
  }
  LogResult result;
  if (LogResult closed = recorder_.close(); closed.hasMessage()) {
    result.text = closed.text;
    result.caption = closed.caption;
  }

  long length = 0;
  if (std::fseek(file.get(), 0, SEEK_END) == 0) length = std::max(0L, std::ftell(file.get()));
  std::rewind(file.get());
  progressRange_.store(playbackProgressRange(length));
  progressCount_.store(0);

  file_ = std::move(file);
  setDelay(settings.pbSpd);
  backupSteps_.store(0);
  catchUp_.store(false);
  paused_.store(false);
  source_.setPlaybackEnded(false);
  playing_.store(true);
  source_.attachPlayback(true, file_.get());
  source_.setMode(SourceMode::Playback);

  PathParts parts = splitPath(path);
  settings.play = path;
  settings.playName = parts.name;
  settings.playPath = parts.folder;
  return result;
}

// The files a reader never left are closed only now, with the program's end.
Playback::~Playback() { stop(); }

RequestResult Playback::stop() {
  if (!playing_.exchange(false)) return RequestResult::Done;
  // A read waiting at the end of the file returns once the mode is no longer playback; the
  // file is detached between two frames, so no frame is read from it after this.
  source_.setMode(SourceMode::Live);
  const auto leave = [this] {
    source_.setPlaybackEnded(false);
    source_.attachPlayback(false, nullptr);
  };
  const RequestResult left =
      reader_ != nullptr ? reader_->run(leave) : (leave(), RequestResult::Done);
  if (left == RequestResult::Done) {
    file_.reset();
  } else {
    abandoned_.push_back(std::move(file_));
  }
  catchUp_.store(false);
  backupSteps_.store(0);
  return left;
}

void Playback::backUp(int steps, int runtimeSeconds, int framesInSecond) {
  if (!catchUp_.load()) {
    // A target count of 16 is the last frame of its second: catch up to the next second's first.
    if (framesInSecond >= 16) {
      runtimeSeconds += 1;
      framesInSecond = 0;
    }
    targetSeconds_.store(runtimeSeconds);
    targetCount_.store(framesInSecond);
    catchUp_.store(true);  // published after the target
  }
  backupSteps_.fetch_add(steps);
}

void Playback::setDelay(int delay) { delay_.store(std::clamp(delay, 0, kMaxPlaybackDelay)); }

void Playback::setTrackbarPosition(int position, Settings& settings) {
  setDelay(kMaxPlaybackDelay - position);
  settings.pbSpd = delay();
}

bool Playback::applyBackup() {
  int steps = backupSteps_.exchange(0);
  if (steps <= 0) return false;
  FileSource& file = source_.playback();
  long position = file.position();
  if (position < 0) return false;
  long target = std::max(0L, position - static_cast<long>(steps) * kBackupStepBytes);
  // At the end of the log too: the back-up plays it again from there.
  return source_.resumePlaybackAt(target) == 0;
}

int Playback::frameWaitMs() const {
  int d = delay();
  return d > 0 ? d + 7 : 0;
}

bool Playback::countProgressFrame() {
  if (++progressCount_ < kProgressFramesPerStep) return false;
  progressCount_.store(0);
  return true;
}

bool Playback::catchUpReached(int runtimeSeconds, int framesInSecond) {
  if (!catchUp_.load()) return false;
  if (runtimeSeconds < targetSeconds_.load() || framesInSecond < targetCount_.load()) return false;
  catchUp_.store(false);
  return true;
}

}  // namespace arv
