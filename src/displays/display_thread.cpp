// The display thread's loop.
#include "displays/display_thread.h"

namespace arv {

DisplayThread::DisplayThread(FrameDispatch& dispatch, FrameSource& source, ProgramState& state,
                             Clock& clock, Playback* playback, LogFlushLink log)
    : dispatch_(dispatch),
      source_(source),
      state_(state),
      clock_(clock),
      playback_(playback),
      log_(std::move(log)) {}

void DisplayThread::start() {
  if (thread_.joinable()) return;
  stop_.store(false);
  thread_ = std::thread([this] {
    while (!stop_.load()) pass();
  });
}

void DisplayThread::stop() {
  stop_.store(true);
  if (thread_.joinable()) thread_.join();
}

void DisplayThread::pass() {
  if (betweenFrames_) betweenFrames_();
  if (state_.suspendDisplayThread.load()) {
    clock_.sleepMs(1);
    return;
  }
  switch (source_.mode()) {
    case SourceMode::Analysis:
    case SourceMode::Flash:
      clock_.sleepMs(kIdleSleepMs);
      return;
    case SourceMode::Playback:
      playbackPass();
      return;
    default:
      livePass();
      return;
  }
}

void DisplayThread::playbackPass() {
  if (playback_ != nullptr && playback_->pendingBackupSteps() > 0 && playback_->applyBackup()) {
    dispatch_.dispatch();
  }
  if (playback_ != nullptr && playback_->paused()) {
    clock_.sleepMs(1);
    return;
  }
  dispatch_.dispatch();
  const int wait = playback_ != nullptr ? playback_->frameWaitMs() : 0;
  if (wait > 0) clock_.sleepMs(wait);
}

void DisplayThread::livePass() {
  if (log_.logging && log_.logging()) {
    const uint32_t ticks = state_.secondTicks.load();
    if (ticks - lastFlush_ > kFlushIntervalTicks) {
      if (log_.requestFlush) log_.requestFlush();
      lastFlush_ = ticks;
    }
  }
  if (source_.ring().count() > kLiveDispatchBytes) dispatch_.dispatch();
  clock_.sleepMs(1);
}

}  // namespace arv
