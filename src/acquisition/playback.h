// Playback of a data log through the playback byte source: start and stop, pause, back-up steps
// with the catch-up target, the frame delay and the progress steps. The shell calls the UI side,
// the display thread the per-frame side.
#pragma once

#include <atomic>
#include <cstdio>
#include <string>
#include <vector>

#include "acquisition/byte_source.h"
#include "acquisition/log_recorder.h"
#include "acquisition/log_result.h"
#include "config/settings.h"
#include "platform/request_inbox.h"
#include "platform/unique_file.h"
#include "protocol/frame_layout.h"

namespace arv {

constexpr long kBackupStepBytes = kSecondOfFrames;
constexpr int kProgressFramesPerStep = kFramesInSecond;
constexpr int kMaxPlaybackDelay = 100;
constexpr const char* kPlaybackOpenErrorText = "Can not open Playback Data File";

// The progress bar's upper end for a log of `fileLength` bytes: one step per 17 frames, plus 5.
constexpr int playbackProgressRange(long fileLength) {
  return static_cast<int>(fileLength / kBackupStepBytes) + 5;
}

class Playback {
 public:
  Playback(FrameSource& source, LogRecorder& recorder) : source_(source), recorder_(recorder) {}
  // The thread reading the source must have stopped (or never read the file).
  ~Playback();
  Playback(const Playback&) = delete;
  Playback& operator=(const Playback&) = delete;

  // --- UI thread ---

  // Opens PATH, closes any data log, attaches the file as the active playback source and
  // switches the source to playback. Remembers [PLAY], [PLAYNAME], [PLAYPATH] and takes the
  // delay from [PBSPD]; saving the configuration is the caller's. OpenFailed with its message;
  // Done, with the write-error message when the data log closed on the way lost data.
  LogResult start(const std::string& path, Settings& settings);
  // Before playing: the inbox of the thread that reads the source. Without one the file is
  // left at once, as by a program that reads it on the calling thread.
  void setReaderInbox(RequestInbox* inbox) { reader_ = inbox; }

  // Back to the live source: the reader leaves the file between two frames, at its request, and
  // the file is closed once it has. NotAnswered when the reader did not leave it in time; the
  // file then stays open until the program ends. The engine-running latch of the dispatch is
  // the caller's to reset.
  RequestResult stop();

  bool playing() const { return playing_.load(); }
  bool ended() const { return source_.playbackEnded(); }
  // Range of the progress bar, 0 to this; set by start().
  int progressRange() const { return progressRange_.load(); }

  bool paused() const { return paused_.load(); }
  void setPaused(bool paused) { paused_.store(paused); }
  void togglePause() { paused_.store(!paused_.load()); }

  // The "<-BackUp" button: a click adds 2 steps, a double click 6 more. Also fixes the catch-up
  // target from the last processed frame (runtime in seconds and frames seen in that second).
  void backUp(int steps, int runtimeSeconds, int framesInSecond);
  int pendingBackupSteps() const { return backupSteps_.load(); }

  // [PBSPD], 0..100; the trackbar shows 100 - delay.
  int delay() const { return delay_.load(); }
  void setDelay(int delay);
  int trackbarPosition() const { return kMaxPlaybackDelay - delay(); }
  void setTrackbarPosition(int position, Settings& settings);

  // --- display thread ---

  // Serves pending back-up steps: moves the file back n seconds of frames (4709 bytes), or to its
  // start, also from the end of the file (which then plays again). True when it moved; the caller
  // then processes one frame at once.
  bool applyBackup();
  // Milliseconds to wait after a frame: delay + 7 while the delay is above 0, else none.
  int frameWaitMs() const;
  // Counts a processed frame; true on every 17th, when the progress bar steps.
  bool countProgressFrame();

  // Catch-up after a back-up: while set, only the drawing display is fed.
  bool catchingUp() const { return catchUp_.load(); }
  // Clears the catch-up when this frame reaches the target; true when it did.
  bool catchUpReached(int runtimeSeconds, int framesInSecond);
  void clearCatchUp() { catchUp_.store(false); }
  int catchUpTargetSeconds() const { return targetSeconds_.load(); }
  int catchUpTargetCount() const { return targetCount_.load(); }

 private:
  FrameSource& source_;
  LogRecorder& recorder_;
  RequestInbox* reader_ = nullptr;
  UniqueFile file_;                    // UI thread
  std::vector<UniqueFile> abandoned_;  // files the reader did not leave when asked
  std::atomic<bool> playing_{false};
  std::atomic<bool> paused_{false};
  std::atomic<int> backupSteps_{0};
  std::atomic<int> delay_{50};
  std::atomic<int> progressRange_{0};
  std::atomic<int> progressCount_{0};  // counted by the display thread, reset at start
  std::atomic<bool> catchUp_{false};
  std::atomic<int> targetSeconds_{0};
  std::atomic<int> targetCount_{0};
};

}  // namespace arv
