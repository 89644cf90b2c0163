// Opening, marking, pausing and closing a data log.
#include "acquisition/log_recorder.h"

#include "acquisition/data_frame.h"
#include "config/config_file.h"
#include "platform/regular_open.h"

namespace arv {

LogResult LogRecorder::open(const std::string& path, Settings& settings) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (logging()) return kLogCancelled;
  UniqueFile file = fopenForAppending(path);
  if (!file) return {LogStatus::OpenFailed, kLogOpenErrorText, kFileOpenErrorCaption};
  std::string head = formatTimeMarker(clock_.localTime());
  writeConfigLines(settings, head);
  file_ = std::move(file);
  ++generation_;
  errorShown_ = false;
  paused_.store(false);
  logging_.store(true);
  // The log's writer writes the head first, so that a full disk takes the one write-error path
  // whenever it shows, and a slow disk never holds up this thread.
  comm_.attachLog(file_.get(), head);

  PathParts parts = splitPath(path);
  settings.dlog = path;
  settings.dlogName = parts.name;
  settings.dlogPath = parts.folder;
  settings.analysisPath = parts.folder;
  settings.analysisName = parts.name;
  settings.analysis = parts.folder + parts.name;
  return {};
}

LogResult LogRecorder::close() {
  unsigned generation;
  {
    // The lock is released before closeRecording, which takes the same non-recursive mutex itself.
    std::lock_guard<std::mutex> lock(mutex_);
    generation = generation_;
  }
  return closeRecording(generation) ? LogResult{} : kLogWriteFailed;
}

bool LogRecorder::closeRecording(unsigned generation) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (!logging() || generation != generation_) return true;
  logging_.store(false);
  paused_.store(false);
  const LogRelease release = comm_.detachLog();
  bool closed = release == LogRelease::Clean;
  if (release == LogRelease::Stalled) {
    (void)file_.release();  // the stalled writer keeps it and closes it once its write returns
  } else {
    closed = file_.close() && closed;
  }
  if (closed || errorShown_) return true;
  errorShown_ = true;
  return false;
}

bool LogRecorder::requestTimeRecord() { return requestRecord(&CommThread::requestTimeRecord); }

bool LogRecorder::requestMark() { return requestRecord(&CommThread::requestMarkRecord); }

bool LogRecorder::requestRecord(void (CommThread::*request)()) {
  if (!logging()) return false;
  // Requesting a record also ends a pause; the result tells the caller whether there was one to
  // end.
  bool wasPaused = paused_.exchange(false);
  comm_.setLogPaused(false);
  (comm_.*request)();
  return wasPaused;
}

bool LogRecorder::pause(int enterPause) {
  if (!logging() || enterPause != 1 || paused_.load()) return false;
  paused_.store(true);
  comm_.setLogPaused(true);
  return true;
}

LogResult LogRecorder::handleWriteError() {
  unsigned generation;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!logging() || errorShown_) return {};
    errorShown_ = true;  // one message per log, whoever closes it
    generation = generation_;
  }
  // The result can be ignored: errorShown_ is already set for this recording, so the one message
  // is the failure returned below.
  closeRecording(generation);
  return kLogWriteFailed;
}

}  // namespace arv
