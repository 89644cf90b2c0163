// The line-reading stream behind a Log Graph series.
#include "analysis/log_graph/log_graph_series_sink.h"

#include <algorithm>

#include "acquisition/byte_source.h"
#include "acquisition/ring_buffer.h"
#include "analysis/analysis_build.h"
#include "analysis/analysis_line.h"
#include "decoding/adc_channels.h"
#include "platform/clock.h"

namespace arv {

namespace {

constexpr size_t kLine = kAnalysisLineSize;

}  // namespace

LogGraphSeriesSink::LogGraphSeriesSink() {
  cookie_io_functions_t io{};
  io.write = &LogGraphSeriesSink::write;
  // The stream holds this object's address and calls write with it, so the sink must stay where it
  // is while the stream is open; it can be neither copied nor moved.
  stream_.reset(::fopencookie(this, "w", io));
  // Whole blocks of lines at a time rather than a call a line (without it, merely smaller).
  if (stream_) (void)std::setvbuf(stream_.get(), nullptr, _IOFBF, 64 * kLine);
}

// Closing flushes buffered text through write, which needs series_ and partial_ alive. After
// finish the stream is already gone and this does nothing.
LogGraphSeriesSink::~LogGraphSeriesSink() { close(); }

// Its writes go into memory and cannot fail: the close has nothing to report.
void LogGraphSeriesSink::close() { stream_.reset(); }

// The stream's blocks may break a line anywhere. A kept start is completed first, whole lines are
// then read in place without copying, and the rest is kept: two and a half lines give two addLine
// calls and half a line in partial_. Between calls partial_ is always shorter than a line. The
// full size is returned because all of it has been taken.
ssize_t LogGraphSeriesSink::write(void* cookie, const char* data, size_t size) {
  auto& self = *static_cast<LogGraphSeriesSink*>(cookie);
  size_t at = 0;
  if (!self.partial_.empty()) {
    const size_t take = std::min(size, kLine - self.partial_.size());
    self.partial_.append(data, take);
    at = take;
    // The piece was too short to complete the line, and all of it is now in partial_.
    if (self.partial_.size() < kLine) return static_cast<ssize_t>(size);
    self.series_.addLine(self.partial_.data());
    self.partial_.clear();
  }
  for (; at + kLine <= size; at += kLine) self.series_.addLine(data + at);
  self.partial_.assign(data + at, size - at);
  return static_cast<ssize_t>(size);
}

LogGraphSeries LogGraphSeriesSink::finish(const std::vector<uint16_t>& knockCounts) {
  // The last lines may still sit in the stream's buffer; closing first passes them to write before
  // the series is finished.
  close();
  series_.finish(knockCounts);
  // The series is moved out, so the sink is spent after this call.
  return std::move(series_);
}

LogGraphRead readLogGraphSeries(const std::string& path, const Settings& settings,
                                ProgressSink* progress, const std::atomic<bool>* cancel) {
  LogGraphRead read;
  Settings own = settings;
  RingBuffer ring;
  FrameSource source(ring, systemClock());
  ChannelState channels;
  setUpChannels(channels, own);
  AnalysisContext context{own, source, channels, progress, cancel};
  LogGraphSeriesSink sink;
  if (sink.stream() == nullptr) {
    read.error = "Not enough memory to read " + path;
    return read;
  }
  AnalysisBuildResult built = buildAnalysisFile(path, sink.stream(), context);
  // Finished whatever the outcome, but only after the build, which supplies the knock counts.
  LogGraphSeries series = sink.finish(built.knockCounts);
  // A build that succeeds without giving a line counts as a failure too, so a returned series has
  // at least one line.
  if (!built.ok() || series.lineCount() == 0) {
    read.error = built.message ? built.message->text : "Cannot read a data frame from " + path;
    return read;
  }
  read.series = std::move(series);
  return read;
}

}  // namespace arv
