// Making the analysis lines of a log on demand, as the analysis build writes them.
#include "analysis/log_line_stream.h"

#include <algorithm>
#include <cstring>

#include "analysis/analysis_line_format.h"

namespace arv {

LogLineStream::LogLineStream(const std::string& logPath, AnalysisContext& context)
    : context_(context), log_(std::fopen(logPath.c_str(), "rb")) {
  if (log_) frames_ = std::make_unique<LogFrames>(context.source, log_.get());
}

// The frames (declared after it) are let go before the file they read.
LogLineStream::~LogLineStream() = default;

bool LogLineStream::nextFrame() {
  // A source asked again after the end of its file would wait for the file to come back.
  if (!frames_ || ended_) return false;
  if (!frames_->nextGood()) {
    ended_ = true;
    return false;
  }
  ++framesRead_;
  // Every frame's channels, skipped lines' too: their filters set the wideband column.
  convertChannels(context_.channels, frames_->payload().data(), context_.settings.userDevices,
                  false);
  return true;
}

size_t LogLineStream::read(long offset, char* data, size_t n) {
  if (offset < 0) return 0;
  const long index = offset / kAnalysisLineSize;
  if (index < lineIndex_) return 0;
  if (index > lineIndex_) {
    while (framesRead_ < index) {
      if (!nextFrame()) return 0;
    }
    if (!nextFrame()) return 0;
    const uint8_t* payload = frames_->payload().data();
    line_ = formatAnalysisLine(
        payload, decodeEngineValues(payload, decodeUnitsOf(context_.settings)),
        lineFlagFor(frames_->markText(), frames_->timeText()), context_.channels.preferredWideband);
    lineIndex_ = index;
  }
  const auto within = static_cast<size_t>(offset % kAnalysisLineSize);
  const size_t count = std::min(n, line_.size() - within);
  std::memcpy(data, line_.data() + within, count);
  return count;
}

long LogLineStream::size() {
  while (nextFrame()) {
  }
  lineIndex_ = framesRead_;  // nothing left to read
  return framesRead_ * kAnalysisLineSize;
}

}  // namespace arv
