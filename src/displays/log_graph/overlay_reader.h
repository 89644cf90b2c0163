// Reading an overlay log for the Log Graph on a worker thread, so that the window keeps painting:
// the analysis build's progress on a sink, a cancel flag it polls once a frame, and the outcome
// handed back on the user-interface thread. The log is only read.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>

#include "analysis/log_graph/log_graph_series.h"
#include "config/settings.h"

namespace arv {

class ProgressSink;

struct OverlayReadOutcome {
  std::string path;
  std::optional<LogGraphSeries> series;  // none after an error or a cancel
  std::string error;                     // why there is none, unless cancelled
  bool cancelled = false;
};

class OverlayReader {
 public:
  // Posts a call to the user-interface thread; any thread.
  using Post = std::function<void(std::function<void()>)>;
  using Done = std::function<void(OverlayReadOutcome)>;

  // Without a poster a read runs at once on the calling thread.
  explicit OverlayReader(Post post = nullptr) : post_(std::move(post)) {}
  // Stops a running read and waits for it; its outcome is dropped.
  ~OverlayReader();
  OverlayReader(const OverlayReader&) = delete;
  OverlayReader& operator=(const OverlayReader&) = delete;

  // Reads the log at path with a copy of settings; done gets the outcome on the user-interface
  // thread. progress, when given, must outlive the read. False (nothing started) while a read
  // runs. UI thread.
  bool start(const std::string& path, const Settings& settings, ProgressSink* progress, Done done);
  bool running() const { return running_; }
  // Asks a running read to stop at its next frame; its outcome comes as cancelled. Any thread.
  void cancel() { cancel_.store(true); }
  // Stops a running read and waits for it; its outcome is dropped. UI thread.
  void stop();

 private:
  void finish(OverlayReadOutcome outcome);

  Post post_;
  Done done_;
  bool running_ = false;
  long generation_ = 0;  // counts the reads, so that a dropped read's outcome finds a newer one
  std::atomic<bool> cancel_{false};
  std::thread worker_;
  // Cleared when the reader goes, so that an outcome posted by the worker finds it gone.
  std::shared_ptr<char> alive_ = std::make_shared<char>();
};

}  // namespace arv
