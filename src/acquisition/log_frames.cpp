// Reading the frames of a data log through the analysis-file source.
#include "acquisition/log_frames.h"

#include "acquisition/ring_buffer.h"
#include "platform/clock.h"
#include "platform/output_buffer.h"
#include "platform/regular_open.h"

namespace arv {

// The initializer switches the mode and keeps the one it replaced, which the destructor needs to
// put the source back.
LogFrames::LogFrames(FrameSource& source, std::FILE* log)
    : source_(source), previousMode_(source.setMode(SourceMode::Analysis)) {
  source_.attachAnalysis(true, log);
}

LogFrames::~LogFrames() {
  source_.attachAnalysis(false, nullptr);
  source_.setMode(previousMode_);
}

FrameStatus LogFrames::next() {
  const FrameStatus status = readFrame(source_, payload_.data(), timeText_, markText_);
  if (status == FrameStatus::Good) ++good_;
  // A read that ends in NoMoreBytes raises neither counter, so a frame cut off at the end of the
  // log is not counted as an error.
  if (status == FrameStatus::ChecksumMismatch) ++checksumErrors_;
  return status;
}

bool LogFrames::nextGood() {
  for (;;) {
    const FrameStatus status = next();
    if (status == FrameStatus::Good) return true;
    if (status == FrameStatus::NoMoreBytes) return false;
  }
}

// The ring is never read in the analysis mode, but a source needs one.
struct LogFileFrames::Source {
  ReadBuffer readBuffer;  // the source is declared before the log, so this outlives its close
  // The ring stands before the source because the source is built on it; members are destroyed in
  // reverse order, so it also outlives the source.
  RingBuffer ring;
  FrameSource source{ring, systemClock()};
};

LogFileFrames::LogFileFrames(const std::string& path) : source_(std::make_unique<Source>()) {
  file_ = fopenForReading(path);
  if (file_) source_->readBuffer.attachTo(file_.get());
  if (file_) frames_ = std::make_unique<LogFrames>(source_->source, file_.get());
}

// The frames (declared after it) are let go before the file they read.
LogFileFrames::~LogFileFrames() = default;

std::optional<std::vector<DataFrame>> readGoodFrames(const std::string& path) {
  LogFileFrames log(path);
  if (!log.isOpen()) return std::nullopt;
  std::vector<DataFrame> frames;
  while (log.frames().nextGood()) frames.push_back(log.frames().payload());
  // A log that opens but holds no good frame gives an empty vector, which callers can tell from
  // the nullopt of a failed open.
  return frames;
}

}  // namespace arv
