// The log writer's queue and thread. The queue's mutex is never held across a write, so the
// communication thread only ever waits for a copy into memory.
#include "acquisition/log_writer.h"

#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>

namespace arv {

namespace {

using SteadyClock = std::chrono::steady_clock;

bool writeBatch(std::FILE* file, const std::string& batch) {
  if (!batch.empty() && std::fwrite(batch.data(), 1, batch.size(), file) != batch.size()) {
    return false;
  }
  return std::fflush(file) == 0;  // handed to the kernel: a killed program loses nothing of it
}

bool syncFile(std::FILE* file) {
  // Devices and pipes that cannot sync are fine.
  return fsync(fileno(file)) == 0 || errno == EINVAL || errno == EROFS || errno == ENOTSUP;
}

}  // namespace

struct LogWriter::Shared {
  std::mutex mutex;
  std::condition_variable wake;  // the writer: work, a sync, an abandoned file or the end
  std::condition_variable idle;  // detach: the queue was written
  std::FILE* file = nullptr;
  bool accepting = false;
  std::string queue;
  bool syncRequest = false;
  bool failed = false;    // a write failed: nothing more is written into this file
  bool overflow = false;  // the queue filled up behind a slow writer
  bool writing = false;
  SteadyClock::time_point writeStart;
  bool abandoned = false;  // detach gave up waiting: the writer closes the file
  bool stop = false;
  bool unsynced = false;  // writer only: bytes written since the last sync
  SteadyClock::time_point lastSync = SteadyClock::now();

  bool hasWork() const { return stop || abandoned || syncRequest || !queue.empty(); }
  bool drained() const { return queue.empty() && !writing && !syncRequest; }
};

LogWriter::LogWriter() : shared_(std::make_shared<Shared>()) {}

LogWriter::~LogWriter() {
  std::lock_guard<std::mutex> handle(handleMutex_);
  bool stuck = false;
  {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    shared_->stop = true;
    shared_->wake.notify_all();
    stuck = !shared_->idle.wait_for(lock, std::chrono::milliseconds(kLogDrainWaitMs),
                                    [this] { return !shared_->writing; });
  }
  if (!thread_.joinable()) return;
  if (stuck) {
    thread_.detach();  // it holds its own reference to the shared state
  } else {
    thread_.join();
  }
}

std::shared_ptr<LogWriter::Shared> LogWriter::current() const {
  std::lock_guard<std::mutex> lock(handleMutex_);
  return shared_;
}

void LogWriter::attach(std::FILE* file) {
  std::lock_guard<std::mutex> handle(handleMutex_);
  bool retire = false;
  {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    retire = shared_->abandoned;
    // The stuck writer closes its file when it can and ends; a new one serves the new file.
    if (retire) shared_->stop = true;
  }
  if (retire) {
    thread_.detach();
    shared_ = std::make_shared<Shared>();
  }
  std::lock_guard<std::mutex> lock(shared_->mutex);
  shared_->file = file;
  shared_->accepting = file != nullptr;
  shared_->failed = false;
  shared_->overflow = false;
  shared_->queue.clear();
  if (!thread_.joinable() && file != nullptr) {
    thread_ = std::thread([shared = shared_] { run(shared); });
  }
}

bool LogWriter::append(const void* bytes, size_t count) {
  const std::shared_ptr<Shared> shared = current();
  Shared& s = *shared;
  std::lock_guard<std::mutex> lock(s.mutex);
  if (!s.accepting) return true;  // detached meanwhile: nothing to report
  if (s.failed || s.overflow) return false;
  if (s.queue.size() + count > kLogQueueBytes) {
    s.overflow = true;
    return false;
  }
  s.queue.append(static_cast<const char*>(bytes), count);
  s.wake.notify_one();
  return true;
}

void LogWriter::requestSync() {
  const std::shared_ptr<Shared> shared = current();
  std::lock_guard<std::mutex> lock(shared->mutex);
  if (!shared->accepting) return;
  shared->syncRequest = true;
  shared->wake.notify_one();
}

bool LogWriter::troubled() const {
  const std::shared_ptr<Shared> shared = current();
  const Shared& s = *shared;
  std::lock_guard<std::mutex> lock(shared->mutex);
  if (!s.accepting) return false;
  const bool stalled =
      s.writing && SteadyClock::now() - s.writeStart > std::chrono::milliseconds(kLogStallMs);
  return s.failed || s.overflow || stalled;
}

LogRelease LogWriter::detach() {
  const std::shared_ptr<Shared> shared = current();
  Shared& s = *shared;
  std::unique_lock<std::mutex> lock(s.mutex);
  if (s.file == nullptr) return LogRelease::Clean;
  s.accepting = false;
  // What was queued is written and committed before the file goes back, unless it failed.
  if (!s.failed) s.syncRequest = true;
  s.wake.notify_one();
  const bool drained = s.idle.wait_for(lock, std::chrono::milliseconds(kLogDrainWaitMs), [&s] {
    return s.drained() || s.failed;
  }) && !s.writing;
  if (!drained) {
    s.queue.clear();
    s.abandoned = true;
    s.wake.notify_one();
    return LogRelease::Stalled;
  }
  s.file = nullptr;
  s.queue.clear();
  s.syncRequest = false;
  return s.failed ? LogRelease::WriteFailed : LogRelease::Clean;
}

void LogWriter::run(const std::shared_ptr<Shared>& shared) {
  pthread_setname_np(pthread_self(), "log");
  Shared& s = *shared;
  std::unique_lock<std::mutex> lock(s.mutex);
  for (;;) {
    s.wake.wait_for(lock, std::chrono::milliseconds(kLogSyncMs), [&s] { return s.hasWork(); });
    std::FILE* file = s.file;
    if (file == nullptr || (s.failed && !s.abandoned)) {
      s.queue.clear();
      s.syncRequest = false;
      s.idle.notify_all();
      if (s.stop) return;
      continue;
    }
    std::string batch;
    batch.swap(s.queue);
    const auto now = SteadyClock::now();
    const bool sync =
        s.syncRequest || (s.unsynced && now - s.lastSync >= std::chrono::milliseconds(kLogSyncMs));
    s.syncRequest = false;
    s.writing = true;
    s.writeStart = now;
    lock.unlock();
    bool ok = writeBatch(file, batch);
    if (ok && !batch.empty()) s.unsynced = true;
    if (ok && sync && s.unsynced) {
      ok = syncFile(file);
      s.unsynced = false;
      s.lastSync = SteadyClock::now();
    }
    lock.lock();
    s.writing = false;
    if (!ok) s.failed = true;
    if (s.abandoned) {
      // The file was given up as stalled, which was its error; nobody is left to tell more.
      (void)std::fclose(file);
      s.file = nullptr;
      s.accepting = false;
      s.abandoned = false;
      s.queue.clear();
    }
    s.idle.notify_all();
    if (s.stop && s.queue.empty()) return;
  }
}

}  // namespace arv
