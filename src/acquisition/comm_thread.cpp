// The communication thread's loop, link states, retry procedure and log copying.
#include "acquisition/comm_thread.h"

#include <poll.h>
#include <pthread.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "acquisition/data_frame.h"
#include "protocol/frame_layout.h"

namespace arv {

namespace {

constexpr int kSliceMs = 20;      // pauses are cut into slices so that stop() is prompt
constexpr int kIdleWaitMs = 200;  // upper bound of one idle wait; requests wake the thread
// After the stop command the stream's bytes already under way are still read, until the line
// has been quiet for longer than a frame period (59 ms at 17 frames a second) or at most the
// bound: the ECM finishes the frame it is sending.
constexpr int kStopQuietMs = 100;
constexpr int kStopDrainMs = 500;
// After bytes came, the port is left alone at least this long so that the next read finds a
// batch: at 57600 baud that is about 46 bytes, far below the driver's queue, and requests still
// wake the thread at once. Replies to a packet are read at this pace.
constexpr int kBatchMs = 8;
// While the frame stream alone comes (no packet written for this long), the port is left alone
// until about the bytes the next live dispatch waits for are there at the stream's pace (17
// frames a second); the wait stays far below the driver's queue.
constexpr int kReplyWindowMs = 1000;
constexpr int kMaxBatchMs = 70;
constexpr size_t kReadChunk = 4096;

}  // namespace

CommThread::CommThread(RingBuffer& ring, Clock& clock)
    : ring_(ring), clock_(clock), commands_(*this, clock) {
  wakeFd_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

CommThread::~CommThread() {
  stop();
  if (wakeFd_ >= 0) ::close(wakeFd_);
}

void CommThread::start() {
  if (thread_.joinable()) return;
  stop_.store(false);
  thread_ = std::thread([this] { run(); });
}

void CommThread::stop() {
  stop_.store(true);
  wake();
  if (thread_.joinable()) thread_.join();
}

void CommThread::wake() {
  if (wakeFd_ < 0) return;
  uint64_t one = 1;
  ssize_t n = ::write(wakeFd_, &one, sizeof one);
  (void)n;  // a full counter already means "wake up"
}

void CommThread::acknowledge() {
  // The lock orders the change just made before a waiter's next look at its condition.
  { std::lock_guard<std::mutex> lock(servedMutex_); }
  served_.notify_all();
}

template <class Done>
bool CommThread::waitFor(int timeoutMs, Done done) {
  std::unique_lock<std::mutex> lock(servedMutex_);
  return served_.wait_for(lock, std::chrono::milliseconds(timeoutMs), done);
}

bool CommThread::waitForFreeSlot(int timeoutMs) {
  return waitFor(timeoutMs, [this] { return !running() || outgoing_.pending() == 0; });
}

bool CommThread::waitForLinkClosed(int timeoutMs) {
  return waitFor(timeoutMs,
                 [this] { return !looping_.load() || (!portOpen() && !reconnectPending()); });
}

bool CommThread::waitForLinkRunning(int timeoutMs) {
  // Not looping yet is no answer: the thread may only just have been started.
  return waitFor(timeoutMs, [this] { return stop_.load() || running(); }) && running();
}

void CommThread::reportEvent(const LinkEvent& event) {
  if (callbacks_.linkEvent) callbacks_.linkEvent(event);
}

std::string CommThread::portPath() const {
  std::lock_guard<std::mutex> lock(pathMutex_);
  return portPath_;
}

void CommThread::requestLinkState(LinkState state, const std::optional<std::string>& portName) {
  // No packet is taken from now on; the stream is stopped by this thread when it serves the
  // request (stopStream).
  running_.store(false, std::memory_order_release);
  {
    std::lock_guard<std::mutex> lock(pathMutex_);
    portPath_ = portName ? devicePathForPort(*portName) : std::string();
  }
  requestedState_.store(static_cast<int>(state));
  reconnect_.store(true);
  wake();
}

int CommThread::handOver(const uint8_t* bytes, int length) {
  if (!running()) return -1;
  int r = outgoing_.offer(bytes, length);
  if (r == 0) wake();
  return r;
}

void CommThread::requestRingReset() {
  ringResetRequest_.store(true);
  wake();
}

void CommThread::requestDiscard() {
  discardRequest_.store(true);
  wake();
}

void CommThread::attachLog(std::FILE* file, std::string_view head) {
  markCounter_.store(0);
  logPaused_.store(false);
  logWriter_.attach(file);
  if (!head.empty()) logWriter_.append(head.data(), head.size());
  logWriter_.requestSync();
  logEnabled_.store(file != nullptr);
}

LogRelease CommThread::detachLog() {
  logEnabled_.store(false);
  // Bytes this thread queues after this point are refused by the writer, which has let go.
  return logWriter_.detach();
}

void CommThread::setLogPaused(bool paused) { logPaused_.store(paused); }

void CommThread::requestTimeRecord() {
  timeRequest_.store(true);
  wake();
}

void CommThread::requestMarkRecord() {
  markRequest_.store(true);
  wake();
}

void CommThread::requestFlush() {
  flushRequest_.store(true);
  wake();
}

void CommThread::run() {
  tid_.store(static_cast<int>(gettid()));
  pthread_setname_np(pthread_self(), "comm");  // for per-thread figures (top -H, measure)
  looping_.store(true);
  while (!stop_.load()) {
    serveReconnect();
    acknowledge();
    if (stop_.load()) break;
    bool delivered = running() && serveLink();
    watchSilence(delivered);
    checkLogWriter();
    if (!reconnect_.load()) waitForWork(delivered ? batchWaitMs() : kIdleWaitMs, !delivered);
  }
  closePort(true);
  looping_.store(false);
  acknowledge();
}

void CommThread::serveReconnect() {
  // Cleared before acting, so that a request raised meanwhile is served on the next pass.
  if (!reconnect_.exchange(false)) return;
  switch (static_cast<LinkState>(requestedState_.load())) {
    case LinkState::Closed:
      running_.store(false, std::memory_order_release);
      stopStream();
      closePort(true);
      break;
    case LinkState::Reopen: {
      running_.store(false, std::memory_order_release);
      stopStream();
      closePort(true);
      int reopen = static_cast<int>(LinkState::Reopen);
      requestedState_.compare_exchange_strong(reopen, static_cast<int>(LinkState::Open));
      [[fallthrough]];
    }
    case LinkState::Open:
      if (openPort() != 0) {
        retryPause_.store(kFirstRetryPauseMs, std::memory_order_relaxed);
        retryOpen();
      }
      // Stopped, or a new request of the user's came while the port stayed away.
      if (stop_.load() || !port_.isOpen()) return;
      // A packet left from before the link was lost must not hold back the start command.
      outgoing_.discard();
      lastByteMs_ = clock_.nowMs();
      silent_.store(false, std::memory_order_relaxed);
      running_.store(true, std::memory_order_release);
      streaming_ = commands_.streamControl(1) == 0;
      break;
  }
}

bool CommThread::serveLink() {
  uint8_t buffer[kReadChunk];
  bool delivered = false;
  while (running() && !reconnect_.load() && !stop_.load()) {
    serveLogRecord();
    if (discardRequest_.exchange(false)) {
      outgoing_.discard();
      acknowledge();
      continue;
    }
    if (int n = outgoing_.pending(); n > 0) {
      int r = port_.writeAll(outgoing_.bytes(), static_cast<size_t>(n));
      outgoing_.release();
      lastPacketMs_ = clock_.nowMs();
      acknowledge();
      if (r != 0) {
        linkFailed(LinkEvent::Kind::WriteFailed, port_.lastError());
        return delivered;
      }
    }
    if (ringResetRequest_.exchange(false)) {
      ring_.reset();
      continue;
    }
    long got = port_.readAvailable(buffer, sizeof buffer);
    if (got < 0) {
      linkFailed(LinkEvent::Kind::ReadFailed, port_.lastError());
      return delivered;
    }
    if (got == 0) return delivered;
    deliver(buffer, got);
    delivered = true;
    // A short read took all that had arrived; the next batch is waited for, not polled.
    if (static_cast<size_t>(got) < sizeof buffer) return delivered;
  }
  return delivered;
}

void CommThread::linkFailed(LinkEvent::Kind kind, int error) {
  running_.store(false, std::memory_order_release);
  streaming_ = false;  // the device is gone: nothing to stop
  // A Closed or new request from the UI thread raised meanwhile wins over the reopen.
  int open = static_cast<int>(LinkState::Open);
  requestedState_.compare_exchange_strong(open, static_cast<int>(LinkState::Reopen));
  reconnect_.store(true);
  reportEvent({kind, 0, error, portPath()});
}

void CommThread::deliver(const uint8_t* bytes, long count) {
  // Queued before the ring sees them: the log holds the bytes in the order they came.
  const bool logTrouble = logEnabled_.load() && !logPaused_.load() &&
                          !logWriter_.append(bytes, static_cast<size_t>(count));
  for (long i = 0; i < count; ++i) ring_.write(bytes[i]);
  bytesReceived_.fetch_add(static_cast<uint64_t>(count), std::memory_order_relaxed);
  if (callbacks_.bytesArrived && ring_.count() > kLiveDispatchBytes) callbacks_.bytesArrived();
  if (logTrouble) logFailed();
}

void CommThread::logFailed() {
  // Once per log: the flag is set again only by the next attach.
  if (!logEnabled_.exchange(false)) return;
  if (callbacks_.logWriteError) callbacks_.logWriteError();
}

void CommThread::serveLogRecord() {
  if (timeRequest_.exchange(false)) {
    writeLogRecord(formatTimeMarker(clock_.localTime()));
  } else if (markRequest_.exchange(false)) {
    // The number is taken only when a log is there to hold the record.
    if (logEnabled_.load()) {
      writeLogRecord(formatMarkRecord(markCounter_.fetch_add(1), clock_.localTime()));
    }
  } else if (flushRequest_.exchange(false) && logEnabled_.load()) {
    logWriter_.requestSync();
  }
}

void CommThread::watchSilence(bool delivered) {
  if (!running() || !port_.isOpen()) return;
  const int64_t now = clock_.nowMs();
  if (delivered) {
    lastByteMs_ = now;
    if (silent_.exchange(false, std::memory_order_relaxed)) {
      reportEvent({LinkEvent::Kind::Talking, 0, 0, portPath()});
    }
  } else if (now - lastByteMs_ >= kSilentLinkMs &&
             !silent_.exchange(true, std::memory_order_relaxed)) {
    reportEvent({LinkEvent::Kind::Silent, 0, 0, portPath()});
  }
}

void CommThread::checkLogWriter() {
  // The writer hands every batch to the kernel and commits it on its own; this thread only
  // notices a failed or stalled log, also while it waits between reopen attempts.
  const int64_t now = clock_.nowMs();
  if (now - lastLogCheckMs_ < kLogCheckMs) return;
  lastLogCheckMs_ = now;
  if (logEnabled_.load() && logWriter_.troubled()) logFailed();
}

void CommThread::writeLogRecord(const std::string& text) {
  if (!logEnabled_.load()) return;
  if (!logWriter_.append(text.data(), text.size())) {
    logFailed();
    return;
  }
  logWriter_.requestSync();
}

int CommThread::openPort() {
  closePort(true);
  pause(kFirstRetryPauseMs);
  std::string path = portPath();
  PortOpenResult r = port_.open(path);
  if (r == PortOpenResult::Ok) {
    portOpen_.store(true, std::memory_order_release);
    if (callbacks_.portState) callbacks_.portState(true);
    return 0;
  }
  reportEvent({LinkEvent::Kind::OpenFailed, 0, port_.lastError(), path});
  return -1;
}

void CommThread::stopStream() {
  // A packet handed over just before the request (the start command itself, when the port had
  // only just opened) still goes out, ahead of the stop.
  if (portOpen()) {
    if (const int n = outgoing_.pending(); n > 0) {
      (void)port_.writeAll(outgoing_.bytes(), static_cast<size_t>(n));
      outgoing_.release();
    }
  }
  if (!std::exchange(streaming_, false) || !port_.isOpen()) return;
  const uint8_t off = 0;
  const std::optional<CommandPacket> stop = makeRPacket(kCommandXmit, &off, 1);
  if (!stop || port_.writeAll(stop->bytes.data(), static_cast<size_t>(stop->length)) != 0) return;
  // The bytes still under way belong in the log; the ring then starts empty for what comes
  // next, as the stream's leftovers are of no use to a display.
  drainStream();
  ring_.reset();
}

void CommThread::drainStream() {
  uint8_t buffer[kReadChunk];
  const int64_t end = clock_.nowMs() + kStopDrainMs;
  int64_t quietEnd = clock_.nowMs() + kStopQuietMs;
  while (!stop_.load()) {
    const int64_t now = clock_.nowMs();
    const int64_t waitEnd = std::min(end, quietEnd);
    if (now >= waitEnd) return;
    pollfd p{port_.fd(), POLLIN, 0};
    if (::poll(&p, 1, static_cast<int>(waitEnd - now)) < 0 && errno != EINTR) return;
    const long got = port_.readAvailable(buffer, sizeof buffer);
    if (got < 0) return;
    if (got > 0) {
      deliver(buffer, got);
      quietEnd = clock_.nowMs() + kStopQuietMs;
    }
  }
}

void CommThread::closePort(bool tell) {
  port_.close();
  bool wasOpen = portOpen_.exchange(false, std::memory_order_acq_rel);
  if (tell && wasOpen && callbacks_.portState) callbacks_.portState(false);
}

void CommThread::retryOpen() {
  port_.close();  // a handle left by a failed setup; it was never reported open
  reportEvent({LinkEvent::Kind::RetryPause, kFirstRetryPauseMs, 0, portPath()});
  pause(kFirstRetryPauseMs);
  // A new request (another port, Closed) ends the retries; the loop then serves it.
  while (!stop_.load() && !reconnect_.load()) {
    std::string path = portPath();
    PortOpenResult r = port_.open(path);
    if (r == PortOpenResult::Ok) {
      portOpen_.store(true, std::memory_order_release);
      if (callbacks_.portState) callbacks_.portState(true);
      return;
    }
    reportEvent({LinkEvent::Kind::OpenFailed, 0, port_.lastError(), path});
    int next = std::min(retryPause_.load(std::memory_order_relaxed) * 2, kMaxRetryPauseMs);
    retryPause_.store(next, std::memory_order_relaxed);
    reportEvent({LinkEvent::Kind::RetryPause, next, 0, path});
    pause(next, true);
    if (port_.isOpen()) return;  // opened, but its setup failed: run with it as it is
  }
}

void CommThread::pause(int ms, bool untilRequest) {
  while (ms > 0 && !stop_.load() && !(untilRequest && reconnect_.load())) {
    int slice = std::min(ms, kSliceMs);
    clock_.sleepMs(slice);
    ms -= slice;
    checkLogWriter();
  }
}

void CommThread::waitForWork(int timeoutMs, bool watchPort) {
  pollfd fds[2];
  int n = 0;
  fds[n++] = {wakeFd_, POLLIN, 0};
  if (watchPort && running() && port_.isOpen()) fds[n++] = {port_.fd(), POLLIN, 0};
  if (wakeFd_ < 0) {
    clock_.sleepMs(1);
    return;
  }
  if (::poll(fds, static_cast<nfds_t>(n), timeoutMs) > 0 && (fds[0].revents & POLLIN)) {
    uint64_t count;
    ssize_t r = ::read(wakeFd_, &count, sizeof count);
    (void)r;
  }
}

int CommThread::batchWaitMs() const {
  if (clock_.nowMs() - lastPacketMs_ < kReplyWindowMs) return kBatchMs;
  // What stays in the ring once the reader has taken the whole frames it may take.
  int left = ring_.count();
  while (left > kLiveDispatchBytes) left -= kFrameSize;
  const int wanted = kLiveDispatchBytes + 1 - left;
  const long waitMs = long{wanted} * 1000 / kSecondOfFrames;
  return static_cast<int>(std::clamp<long>(waitMs, kBatchMs, kMaxBatchMs));
}

}  // namespace arv
