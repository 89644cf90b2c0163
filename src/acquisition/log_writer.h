// The data log's own writer thread: the communication thread hands it the received bytes and
// records through a bounded queue and never waits for the disk, so a log on a stalled file
// system (or a pipe nobody reads) cannot hold up the port or the window.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

namespace arv {

// What the queue holds at most: about a minute and a half of the stream at 57600 baud.
constexpr size_t kLogQueueBytes = size_t{512} * 1024;
// A write that has not returned after this long is a stalled log.
constexpr int64_t kLogStallMs = 3000;
// Written bytes are committed to the disk at least this often.
constexpr int64_t kLogSyncMs = 5000;
// How long giving the file back waits for the queue to drain.
constexpr int kLogDrainWaitMs = 2000;

enum class LogRelease {
  Clean,        // everything queued was written; the file is the caller's again
  WriteFailed,  // a write failed on the way; the file is the caller's again
  Stalled,      // a write does not return: the writer keeps the file and closes it when it can
};

class LogWriter {
 public:
  LogWriter();
  // A writer stuck in a write is left to finish on its own; it owns what it still uses.
  ~LogWriter();
  LogWriter(const LogWriter&) = delete;
  LogWriter& operator=(const LogWriter&) = delete;

  // Starts writing into `file` (nothing queued yet). The thread starts with the first file.
  void attach(std::FILE* file);
  // Queues bytes for the attached file. False when nothing is attached, a write failed, or
  // the queue is full or its writer stalled (the bytes are then dropped). Never waits on I/O.
  bool append(const void* bytes, size_t count);
  // Asks for the queued bytes to be written and committed to the disk.
  void requestSync();
  // A write failed, or one has been under way longer than kLogStallMs.
  bool troubled() const;
  // Stops taking bytes and waits (bounded) until the queue is written.
  LogRelease detach();

 private:
  struct Shared;
  static void run(const std::shared_ptr<Shared>& shared);
  std::shared_ptr<Shared> current() const;

  // The writer in use and its thread. A writer stuck in a file that was given up is left to
  // finish on its own, and attach then starts a new one.
  mutable std::mutex handleMutex_;
  std::shared_ptr<Shared> shared_;
  std::thread thread_;
};

}  // namespace arv
