// The overlay log's read off the user-interface thread.
#include "displays/log_graph/overlay_reader.h"

#include <cctype>

#include "analysis/log_graph/log_graph_series_sink.h"
#include "platform/regular_open.h"

namespace arv {

namespace {

// Reads an overlay log on a worker thread, or on the calling thread when there is no poster, and
// hands the outcome to a callback. The worker touches neither the callback nor the running flag:
// it posts the outcome, and finish does the rest on the user-interface thread. A posted outcome is
// dropped when the reader is gone or its generation has moved on.
OverlayReadOutcome readOverlay(const std::string& path, const Settings& settings,
                               ProgressSink* progress, const std::atomic<bool>& cancel) {
  OverlayReadOutcome outcome;
  outcome.path = path;
  // A folder, a pipe or a device is named as such, not as a log without frames.
  if (const std::optional<std::string> problem = readProblem(path)) {
    outcome.error = *problem;
    outcome.error[0] =
        static_cast<char>(std::toupper(static_cast<unsigned char>(problem->front())));
    return outcome;
  }
  LogGraphRead read = readLogGraphSeries(path, settings, progress, &cancel);
  // The flag is tested before the series, so a cancel that arrives as the read completes still
  // discards the result.
  if (cancel.load()) {
    outcome.cancelled = true;
  } else if (read.series) {
    outcome.series = std::move(read.series);
  } else {
    outcome.error = read.error.empty() ? "Cannot read " + path : read.error;
  }
  return outcome;
}

}  // namespace

OverlayReader::~OverlayReader() {
  // Released before the wait, so an outcome already queued finds its weak pointer expired and does
  // not touch the destroyed reader.
  alive_.reset();
  stop();
}

void OverlayReader::stop() {
  cancel();
  if (worker_.joinable()) worker_.join();
  running_ = false;
  done_ = nullptr;
  // An outcome posted before the join may still be queued; the new number makes it mismatch.
  ++generation_;
}

bool OverlayReader::start(const std::string& path, const Settings& settings, ProgressSink* progress,
                          Done done) {
  if (running_) return false;
  if (worker_.joinable()) worker_.join();
  running_ = true;
  done_ = std::move(done);
  // A cancel left from an earlier read would otherwise end this one at once.
  cancel_.store(false);
  if (!post_) {
    finish(readOverlay(path, settings, progress, cancel_));
    return true;
  }
  std::weak_ptr<char> alive = alive_;
  const long generation = ++generation_;
  worker_ = std::thread([this, alive, generation, path, settings, progress] {
    // std::function copies what it holds, so the outcome travels behind a shared pointer.
    auto outcome =
        std::make_shared<OverlayReadOutcome>(readOverlay(path, settings, progress, cancel_));
    post_([this, alive, generation, outcome] {
      if (alive.lock() && generation == generation_) finish(std::move(*outcome));
    });
  });
  return true;
}

void OverlayReader::finish(OverlayReadOutcome outcome) {
  if (worker_.joinable()) worker_.join();
  running_ = false;
  // The callback is moved out and the running flag cleared before the call, so the callback may
  // itself start another read.
  Done done = std::move(done_);
  done_ = nullptr;
  if (done) done(std::move(outcome));
}

}  // namespace arv
