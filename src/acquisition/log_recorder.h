// Data-log recording: opening a log for appending with its head (time record and settings
// block), handing it to the communication thread, time and mark records, pause, close, and the
// write-error path.
#pragma once

#include <atomic>
#include <cstdio>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/comm_thread.h"
#include "acquisition/log_result.h"
#include "config/settings.h"
#include "platform/clock.h"
#include "platform/paths.h"
#include "platform/unique_file.h"

namespace arv {

constexpr const char* kLogOpenErrorText = "Can not open Data Logging File";
constexpr const char* kLogWriteErrorText = "Error Writing to File\nDisk Full?";
constexpr const char* kFileOpenErrorCaption = "File Open Error";
constexpr const char* kFileWriteErrorCaption = "File Write Error";

constexpr LogResult kLogWriteFailed{LogStatus::WriteFailed, kLogWriteErrorText,
                                    kFileWriteErrorCaption};

// The recording state. UI thread, except handleWriteError (communication thread) and the
// read-only queries (any thread). Messages come back in the results; nothing is shown here.
class LogRecorder {
 public:
  LogRecorder(CommThread& comm, Clock& clock) : comm_(comm), clock_(clock) {}
  ~LogRecorder() { close(); }
  LogRecorder(const LogRecorder&) = delete;
  LogRecorder& operator=(const LogRecorder&) = delete;

  // Opens PATH for appending (an existing log grows by a new recording), writes the time record
  // and the settings block, and hands the file to the communication thread. Remembers the path in
  // [DLOG], [DLOGNAME], [DLOGPATH] and proposes the log for analysis ([ANALYSIS...]); saving
  // the configuration is the caller's. Done, Cancelled (a log is open), OpenFailed or
  // WriteFailed with the message.
  LogResult open(const std::string& path, Settings& settings);

  // Stops the copying, waits (bounded) for the queued bytes to be written and closes the file.
  // WriteFailed when what was still queued could not be written or the writer is stalled (and
  // no message of this log was due before).
  LogResult close();

  // Space and Tab: un-pause and ask for a time or mark record. True when the log had been paused,
  // so the status panel's paused indication must be redrawn.
  bool requestTimeRecord();
  bool requestMark();
  // Enter: pauses a running log when enterPause ([ENTERPAUSE]) is 1. True when it paused.
  bool pause(int enterPause);

  // After CommCallbacks::logWriteError: closes the log, once. WriteFailed with the message for
  // the call that closed it; Done without a message when the log was closed already. The link
  // keeps running and what was written stays in the file.
  LogResult handleWriteError();

  bool logging() const { return logging_.load(); }
  bool paused() const { return paused_.load(); }

 private:
  // Un-pauses a running log and asks the communication thread for the record; true when it had
  // been paused.
  bool requestRecord(void (CommThread::*request)());
  // Closes the recording opened as `generation`, unless it was closed or replaced meanwhile;
  // false when the close could not write what was buffered.
  bool closeRecording(unsigned generation);

  CommThread& comm_;
  Clock& clock_;
  // Opening and closing run on the UI thread and, after a write error, on the communication
  // thread; the mutex keeps them apart. The flags are read without it.
  std::mutex mutex_;
  UniqueFile file_;
  unsigned generation_ = 0;  // counts opened logs, so that a late error closes only its own
  bool errorShown_ = false;  // the write-error message of this log was handed out
  std::atomic<bool> logging_{false};
  std::atomic<bool> paused_{false};
};

}  // namespace arv
