// The one byte source behind the frame reader: the analysis file, the playback file or the
// receive ring, chosen by the source mode.
#pragma once

#include <atomic>
#include <cstdio>
#include <functional>

#include "acquisition/data_frame.h"
#include "acquisition/marker_matcher.h"
#include "acquisition/ring_buffer.h"
#include "platform/clock.h"

namespace arv {

enum class SourceMode : int {
  Analysis = 0,  // the analysis file
  Playback = 1,  // the playback file
  Live = 2,      // the receive ring (initial mode)
  Flash = 3,     // the receive ring, read by the flash protocol itself
};

// A data-log file read one byte at a time. The owner opens the file ("rb") and closes it after
// detaching; this object only reads, steps back and reports or moves the position. Reads,
// position and seek belong to the one thread that reads frames in this source's mode.
class FileSource {
 public:
  // active with a file: the source has data. Detach with attach(false, nullptr).
  void attach(bool active, std::FILE* file) {
    if (!active || file == nullptr) end_.store(true, std::memory_order_release);
    file_.store(file, std::memory_order_release);
    if (active && file != nullptr) end_.store(false, std::memory_order_release);
  }

  // Set until an active attach, and again once the file has ended.
  bool atEnd() const { return end_.load(std::memory_order_acquire); }

  // ftell of the attached file; -1 without one.
  long position() const;
  // fseek to offset from the start; 0 on success, -1 on failure or without a file.
  int seek(long offset);
  // seek, and a file that had ended has data again; 0 on success, -1 on failure or without one.
  int seekAndResume(long offset);
  // fseek by delta from the current position; 0 on success, -1 on failure or without a file.
  int step(long delta);

 private:
  friend class FrameSource;

  // The file while it has data; nullptr once it has ended or when nothing is attached.
  std::FILE* readable() const {
    if (end_.load(std::memory_order_acquire)) return nullptr;
    return file_.load(std::memory_order_relaxed);
  }
  void markEnd() { end_.store(true, std::memory_order_release); }

  std::atomic<std::FILE*> file_{nullptr};
  std::atomic<bool> end_{true};
};

// Owned by the program object; the frame reader pulls every byte through nextByte().
class FrameSource {
 public:
  // Bytes that a failed frame read moves back in the file modes: the last three payload bytes
  // and the two checksum bytes, so that a marker straddling the payload's end is found again.
  static constexpr long kStepBackBytes = 5;

  FrameSource(RingBuffer& ring, Clock& clock) : ring_(ring), clock_(clock) {}
  FrameSource(const FrameSource&) = delete;
  FrameSource& operator=(const FrameSource&) = delete;

  // Returns the previous mode, for callers that borrow the source and restore it afterwards.
  SourceMode setMode(SourceMode mode) { return mode_.exchange(mode, std::memory_order_acq_rel); }
  SourceMode mode() const { return mode_.load(std::memory_order_acquire); }

  void attachAnalysis(bool active, std::FILE* file) { analysis_.attach(active, file); }
  void attachPlayback(bool active, std::FILE* file) { playback_.attach(active, file); }
  FileSource& analysis() { return analysis_; }
  FileSource& playback() { return playback_; }
  RingBuffer& ring() { return ring_; }

  // Set by nextByte() when the playback file ends; the shell clears it when playback starts
  // and stops.
  bool playbackEnded() const { return playbackEnded_.load(std::memory_order_acquire); }
  void setPlaybackEnded(bool ended) { playbackEnded_.store(ended, std::memory_order_release); }

  // Called on the reading thread when the playback file ends, to have the main window repainted.
  // Set it before any frame is read; it may stay empty.
  void setRepaintRequest(std::function<void()> request) { repaint_ = std::move(request); }

  // The next byte 0..255, or -1 when none can be delivered: at the end of a file (once) or when
  // the ring is empty. A file source that has ended yields 0 after a 1 ms sleep on every further
  // call, so a reader that keeps asking idles until the file is re-attached or the mode changes.
  int nextByte() {
    const SourceMode mode = mode_.load(std::memory_order_relaxed);
    if (mode != SourceMode::Analysis && mode != SourceMode::Playback) return ring_.read();
    // Only the one-byte read stays inline; the end and the idle are rare and out of line.
    if (std::FILE* file = fileOf(mode).readable()) {
      // Only the one thread that reads frames in this mode touches the file.
      const int c = getc_unlocked(file);  // NOLINT(concurrency-mt-unsafe)
      return c != EOF ? c : fileEnded(mode);
    }
    return idle();
  }

  // The file of a file mode while it has data; nullptr once it has ended or when none is
  // attached. The span reader reads it directly and hands back what it did not consume.
  std::FILE* readableFile(SourceMode mode) { return fileOf(mode).readable(); }
  // The end of a file mode's file, as nextByte() reports it: -1.
  int endOfFile(SourceMode mode) { return fileEnded(mode); }

  // Moves the playback file to offset (a back-up): a file that had ended plays again, the
  // ended flag is cleared and, when it was set, the main window repainted. 0, or -1.
  int resumePlaybackAt(long offset);

  // After a checksum mismatch: moves the file of the current mode back kStepBackBytes bytes.
  // Nothing happens in the ring modes.
  void stepBack();

  // Shared by every frame read; reset at the start of each.
  MarkerMatcher& timeMatcher() { return timeMatcher_; }
  MarkerMatcher& markMatcher() { return markMatcher_; }

 private:
  FileSource& fileOf(SourceMode mode) {
    return mode == SourceMode::Analysis ? analysis_ : playback_;
  }
  int fileEnded(SourceMode mode);  // marks the end; -1
  int idle();                      // 1 ms sleep; 0

  RingBuffer& ring_;
  Clock& clock_;
  std::atomic<SourceMode> mode_{SourceMode::Live};
  FileSource analysis_;
  FileSource playback_;
  std::atomic<bool> playbackEnded_{false};
  std::function<void()> repaint_;
  MarkerMatcher timeMatcher_{"TIME:", kTimeTextLength};
  MarkerMatcher markMatcher_{"MARK", kMarkTextLength};
};

}  // namespace arv
