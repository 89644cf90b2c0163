// The display thread: paces the frame dispatch by the byte source (live ring, playback file) and
// asks the communication thread for a periodic flush of the data log.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

#include "acquisition/arrival_signal.h"
#include "acquisition/byte_source.h"
#include "acquisition/comm_thread.h"
#include "acquisition/playback.h"
#include "displays/frame_dispatch.h"
#include "displays/program_state.h"
#include "platform/clock.h"
#include "platform/request_inbox.h"

namespace arv {

constexpr uint32_t kFlushIntervalTicks = 60;
constexpr int kIdleSleepMs = 60;  // analysis and flash modes
// Without a signal the live ring is looked at every millisecond. With one, the thread waits until
// a dispatch's bytes are there, about once a frame; the bound lets it see a new source mode or a
// due flush soon enough (a request ends the wait at once).
constexpr int kLivePollMs = 1;
constexpr int kLiveWaitMs = 100;
constexpr int kHeldWaitMs = 50;  // a held thread looks at its stop flag this often

// The live data log as the display thread sees it; the program wires it to the CommThread.
struct LogFlushLink {
  std::function<bool()> logging;  // a log is open and not paused
  std::function<void()> requestFlush;
};

inline LogFlushLink logFlushLinkOf(CommThread& comm) {
  return {[&comm] { return comm.logEnabled() && !comm.logPaused(); },
          [&comm] { comm.requestFlush(); }};
}

class DisplayThread {
 public:
  // playback may be null when nothing is ever played back; arrivals, the communication thread's
  // signal that bytes reached the ring, may be null where nothing gives it (the ring is polled).
  DisplayThread(FrameDispatch& dispatch, FrameSource& source, ProgramState& state, Clock& clock,
                Playback* playback, LogFlushLink log, ArrivalSignal* arrivals = nullptr);
  ~DisplayThread() { stop(); }
  DisplayThread(const DisplayThread&) = delete;
  DisplayThread& operator=(const DisplayThread&) = delete;

  void start();
  // Ends the loop and joins. A frame read in progress finishes first: a playback file at its end
  // idles until the source mode changes (stopping playback does that).
  void stop();
  bool running() const { return thread_.joinable(); }

  // One pass of the loop; the thread repeats it.
  void pass();

  // What the other threads ask of this one: served at the start of every pass, between two
  // frames (a display switch holds the thread there; VE stop, playback stop and the settings
  // hand-over run their step there). Any thread.
  RequestInbox& requests() { return requests_; }

 private:
  void playbackPass();
  void livePass();

  FrameDispatch& dispatch_;
  FrameSource& source_;
  ProgramState& state_;
  Clock& clock_;
  Playback* playback_;
  LogFlushLink log_;
  ArrivalSignal* arrivals_;
  RequestInbox requests_;
  uint32_t lastFlush_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace arv
