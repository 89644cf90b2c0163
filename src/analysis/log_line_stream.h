// The analysis lines of a log made one at a time as a reader moves forward through them: a
// LineStore over the log itself for a pass that reads each line once, front to back (the
// quarter-mile timing from a start line), in memory that stays flat in the log's length.
#pragma once

#include <cstdio>
#include <memory>
#include <string>

#include "acquisition/log_frames.h"
#include "analysis/analysis_context.h"
#include "analysis/analysis_line.h"
#include "analysis/line_store.h"

namespace arv {

class LogLineStream : public LineStore {
 public:
  // Borrows the context's source in its analysis mode while it lives. The lines are those the
  // analysis file of the log would hold, channels and all.
  LogLineStream(const std::string& logPath, AnalysisContext& context);
  ~LogLineStream() override;
  LogLineStream(const LogLineStream&) = delete;
  LogLineStream& operator=(const LogLineStream&) = delete;

  bool isOpen() const { return frames_ != nullptr; }

  // Bytes of one line: the latest line again, or a later one (the lines between are passed
  // over). An earlier line, or one past the last, gives nothing.
  size_t read(long offset, char* data, size_t n) override;
  bool write(long /*offset*/, const char* /*data*/, size_t /*n*/) override { return false; }
  // The bytes of every line of the log; reads to its end, after which no line can be read.
  long size() override;

 private:
  // The next good frame with the channels brought up to date; false at the end of the log.
  bool nextFrame();

  AnalysisContext& context_;
  UniqueFile log_;
  std::unique_ptr<LogFrames> frames_;
  bool ended_ = false;
  long framesRead_ = 0;  // lines the log has given so far
  long lineIndex_ = -1;  // of line_
  AnalysisLine line_{};
};

}  // namespace arv
