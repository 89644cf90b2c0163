// The display thread's loop.
#include "displays/display_thread.h"

#include <pthread.h>

namespace arv {

DisplayThread::DisplayThread(FrameDispatch& dispatch, FrameSource& source, ProgramState& state,
                             Clock& clock, Playback* playback, LogFlushLink log,
                             ArrivalSignal* arrivals)
    : dispatch_(dispatch),
      source_(source),
      state_(state),
      clock_(clock),
      playback_(playback),
      log_(std::move(log)),
      arrivals_(arrivals) {
  if (arrivals_ != nullptr) requests_.setNudge([this] { arrivals_->notify(); });
}

void DisplayThread::start() {
  if (thread_.joinable()) return;
  stop_.store(false);
  requests_.startServing();
  thread_ = std::thread([this] {
    pthread_setname_np(pthread_self(), "display");  // for per-thread figures (top -H, measure)
    while (!stop_.load()) pass();
  });
}

void DisplayThread::stop() {
  stop_.store(true);
  if (arrivals_ != nullptr) arrivals_->notify();  // out of a wait at once
  requests_.wake();
  if (thread_.joinable()) thread_.join();
  requests_.stopServing();
}

void DisplayThread::pass() {
  if (requests_.serve()) {
    requests_.waitWhileHeld(kHeldWaitMs);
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
  // An ended log is not read again until a back-up moves it: the reader would idle inside the
  // frame for ever, deaf to Pause and "<-BackUp".
  if (playback_ != nullptr && (playback_->paused() || playback_->ended())) {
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
  if (arrivals_ == nullptr) {
    if (source_.ring().count() > kLiveDispatchBytes) dispatch_.dispatch();
    clock_.sleepMs(kLivePollMs);
    return;
  }
  // The count is taken before the ring is looked at, so bytes stored in between end the wait.
  const uint64_t seen = arrivals_->count();
  if (source_.ring().count() > kLiveDispatchBytes) {
    dispatch_.dispatch();
    return;  // more may be waiting: look again before waiting
  }
  arrivals_->waitFor(seen, kLiveWaitMs);
}

}  // namespace arv
