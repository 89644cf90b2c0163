// The frames of a data log, read as the log analysis reads them: the frame reader over the log
// in the analysis-file source mode, frame after frame to the end of the file.
#pragma once

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/byte_source.h"
#include "acquisition/frame_reader.h"
#include "platform/unique_file.h"

namespace arv {

// Borrows a source in its analysis mode over an open log for as long as it lives, then detaches
// the log and gives the source its previous mode back. The caller opens and closes the log.
class LogFrames {
 public:
  LogFrames(FrameSource& source, std::FILE* log);
  ~LogFrames();
  LogFrames(const LogFrames&) = delete;
  LogFrames& operator=(const LogFrames&) = delete;

  // Reads the next frame: Good or ChecksumMismatch (skip it), NoMoreBytes at the end of the log.
  // The payload and the texts hold what the reader left for this frame until the next call.
  FrameStatus next();
  // The next good frame, skipping mismatches; false at the end of the log.
  bool nextGood();

  const DataFrame& payload() const { return payload_; }
  const char* timeText() const { return timeText_; }  // "" when no time record came
  const char* markText() const { return markText_; }  // "" when no mark record came
  long good() const { return good_; }
  long checksumErrors() const { return checksumErrors_; }

 private:
  FrameSource& source_;
  SourceMode previousMode_;
  DataFrame payload_{};
  char timeText_[kTimeTextBufferSize] = {};
  char markText_[kMarkTextBufferSize] = {};
  long good_ = 0;
  long checksumErrors_ = 0;
};

// A log file opened by path with a source of its own, for readers outside the program (arvtool,
// the simulator's replay, tests, benchmarks).
class LogFileFrames {
 public:
  explicit LogFileFrames(const std::string& path);
  ~LogFileFrames();
  LogFileFrames(const LogFileFrames&) = delete;
  LogFileFrames& operator=(const LogFileFrames&) = delete;

  // False when the file could not be opened; errno then tells why.
  bool isOpen() const { return frames_ != nullptr; }
  // True when reading the file failed (not merely ended).
  bool readError() const { return file_ && std::ferror(file_.get()) != 0; }
  // Only while isOpen().
  LogFrames& frames() { return *frames_; }

 private:
  struct Source;
  std::unique_ptr<Source> source_;
  UniqueFile file_;
  std::unique_ptr<LogFrames> frames_;
};

// Every good frame of the log at path, in order; nothing when the file cannot be opened.
std::optional<std::vector<DataFrame>> readGoodFrames(const std::string& path);

}  // namespace arv
