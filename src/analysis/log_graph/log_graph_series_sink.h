// A stream the analysis build can write its lines to that reads each whole line into a Log Graph
// series at once and keeps no text: a one-hour log's graph never holds its 6.5 MB of lines.
#pragma once

#include <atomic>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>

#include "analysis/analysis_context.h"
#include "analysis/log_graph/log_graph_series.h"
#include "config/settings.h"
#include "platform/unique_file.h"

namespace arv {

class LogGraphSeriesSink {
 public:
  LogGraphSeriesSink();
  ~LogGraphSeriesSink();
  LogGraphSeriesSink(const LogGraphSeriesSink&) = delete;
  LogGraphSeriesSink& operator=(const LogGraphSeriesSink&) = delete;

  // The stream to write to; nullptr when none could be made. Closed by finish.
  std::FILE* stream() { return stream_.get(); }
  // Closes the stream and finishes the series with the lines' knock counts.
  LogGraphSeries finish(const std::vector<uint16_t>& knockCounts);

 private:
  static ssize_t write(void* cookie, const char* data, size_t size);
  void close();
  LogGraphSeries series_;
  std::string partial_;  // the start of a line not yet whole
  UniqueFile stream_;
};

struct LogGraphRead {
  std::optional<LogGraphSeries> series;
  std::string error;  // why there is none
};

// Builds the log's analysis lines with the given settings straight into a series; the program's
// own frame reader and channel filters are not touched. progress, when given, steps as the
// analysis build steps it; a set cancel flag stops the read (and leaves no series). Any thread.
LogGraphRead readLogGraphSeries(const std::string& path, const Settings& settings,
                                ProgressSink* progress = nullptr,
                                const std::atomic<bool>* cancel = nullptr);

}  // namespace arv
