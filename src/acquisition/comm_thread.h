// The communication thread: owns the serial port, serves the other threads' requests (link
// state, packets, ring reset, log records), hands every received byte to the data log's writer
// and the receive ring, and reopens a lost link with growing pauses.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "acquisition/command_packets.h"
#include "acquisition/log_writer.h"
#include "acquisition/ring_buffer.h"
#include "acquisition/serial_port.h"
#include "platform/clock.h"

namespace arv {

enum class LinkState : int { Closed = 0, Open = 1, Reopen = 99 };

constexpr int kFirstRetryPauseMs = 125;
// The log writer's health is looked at this often.
constexpr int64_t kLogCheckMs = 500;
constexpr int kMaxRetryPauseMs = 5000;
// An open, running link that brought no byte for this long is silent (the ECM switched off with
// the adapter still plugged in): its last values are no longer live.
constexpr int64_t kSilentLinkMs = 1000;

// What happened on the link, for tools and diagnostics; the status panel uses portState.
struct LinkEvent {
  // Silent: no byte for kSilentLinkMs on a running link; Talking: bytes came again after that.
  enum class Kind { OpenFailed, RetryPause, ReadFailed, WriteFailed, Silent, Talking };
  Kind kind;
  int pauseMs = 0;  // RetryPause: the pause now starting
  int error = 0;    // errno of the failed call
  std::string path;
};

// Called on the communication thread; they must not block it: the desktop program's handlers
// only carry the event over to the user-interface thread (a message is shown from there).
struct CommCallbacks {
  std::function<void(bool open)> portState;  // the port was opened ("Open") or closed ("Closed")
  std::function<void()>
      logWriteError;  // appending to the log failed or stalled; logging is now off
  std::function<void(const LinkEvent&)> linkEvent;
  // After a batch stored in the ring left more than a live dispatch's bytes waiting (fewer would
  // only wake the reader to wait again); must be quick.
  std::function<void()> bytesArrived;
};

class CommThread : public PacketLink {
 public:
  CommThread(RingBuffer& ring, Clock& clock);
  ~CommThread() override;
  CommThread(const CommThread&) = delete;
  CommThread& operator=(const CommThread&) = delete;

  // Set before start().
  void setCallbacks(CommCallbacks callbacks) { callbacks_ = std::move(callbacks); }
  void start();
  // Ends the loop and joins. The program's thread runs until exit; tools and tests stop it.
  void stop();

  // UI thread; never waits. The communication thread serves the request: a state other than
  // Open first stops a running stream (the stop command, then the bytes already under way read
  // into the log and the ring) and closes the port. A port name replaces the port path; without
  // one the path is cleared. waitForLinkClosed / waitForLinkRunning wait for the outcome.
  void requestLinkState(LinkState state, const std::optional<std::string>& portName);

  // Any thread.
  int handOver(const uint8_t* bytes, int length) override;
  void requestRingReset() override;
  void requestDiscard();
  CommandSender& commands() { return commands_; }

  // Any thread: wait, at most timeoutMs, for this thread to serve what was asked of it. True
  // once the one outgoing slot is free (or the link not running); once the port is closed with
  // no request left (or the thread not running); once the link runs, the stream started.
  // False when the bound passed first.
  bool waitForFreeSlot(int timeoutMs);
  bool waitForLinkClosed(int timeoutMs);
  bool waitForLinkRunning(int timeoutMs);

  // Data log. attachLog hands over a file to be written with `head` first: the mark counter
  // restarts at 0 and received bytes are appended after it, by the log's own writer thread.
  // detachLog stops that and, unless the writer is stalled in a write (it then keeps the file
  // and closes it itself), gives the file back with everything queued written.
  void attachLog(std::FILE* file, std::string_view head = {});
  LogRelease detachLog();
  void setLogPaused(bool paused);
  void requestTimeRecord();
  void requestMarkRecord();
  void requestFlush();
  bool logEnabled() const { return logEnabled_.load(); }
  bool logPaused() const { return logPaused_.load(); }

  bool running() const { return running_.load(std::memory_order_acquire); }
  bool portOpen() const { return portOpen_.load(std::memory_order_acquire); }
  LinkState requestedState() const { return static_cast<LinkState>(requestedState_.load()); }
  bool reconnectPending() const { return reconnect_.load(); }
  bool linkSilent() const { return silent_.load(std::memory_order_relaxed); }
  int retryPauseMs() const { return retryPause_.load(std::memory_order_relaxed); }
  uint64_t bytesReceived() const { return bytesReceived_.load(std::memory_order_relaxed); }
  std::string portPath() const;
  int threadId() const { return tid_.load(); }  // kernel thread id once started, else 0

 private:
  void run();
  void serveReconnect();
  bool serveLink();       // true when bytes were delivered
  void serveLogRecord();  // one record (or flush) per pass
  void deliver(const uint8_t* bytes, long count);
  void watchSilence(bool delivered);
  void checkLogWriter();
  void logFailed();
  void writeLogRecord(const std::string& text);  // queued and committed
  int openPort();
  // Before a requested close: the packet still waiting, the stop command, the stream's tail.
  void stopStream();
  void drainStream();
  void closePort(bool tell);
  void retryOpen();
  void linkFailed(LinkEvent::Kind kind, int error);
  void pause(int ms, bool untilRequest = false);  // untilRequest: a new link request ends it
  void waitForWork(int timeoutMs, bool watchPort);
  int batchWaitMs() const;  // how long the port is left alone after bytes came
  void wake();
  void reportEvent(const LinkEvent& event);

  RingBuffer& ring_;
  Clock& clock_;
  CommandSender commands_;
  CommCallbacks callbacks_;
  SerialPort port_;  // communication thread only
  OutgoingBuffer outgoing_;
  // Told whenever a request was served, the outgoing slot emptied or the loop ended.
  void acknowledge();
  template <class Done>
  bool waitFor(int timeoutMs, Done done);
  std::mutex servedMutex_;
  std::condition_variable served_;
  std::atomic<bool> looping_{false};

  mutable std::mutex pathMutex_;
  std::string portPath_;

  std::atomic<int> requestedState_{static_cast<int>(LinkState::Closed)};
  std::atomic<bool> reconnect_{false};
  std::atomic<bool> running_{false};
  std::atomic<bool> portOpen_{false};
  std::atomic<int> retryPause_{kFirstRetryPauseMs};
  std::atomic<bool> discardRequest_{false};
  std::atomic<bool> ringResetRequest_{false};

  LogWriter logWriter_;
  std::atomic<bool> logEnabled_{false};
  std::atomic<bool> logPaused_{false};
  std::atomic<bool> timeRequest_{false};
  std::atomic<bool> markRequest_{false};
  std::atomic<bool> flushRequest_{false};
  std::atomic<int> markCounter_{0};

  std::atomic<uint64_t> bytesReceived_{0};
  std::atomic<bool> stop_{false};
  std::atomic<int> tid_{0};
  int64_t lastLogCheckMs_ = 0;  // communication thread only
  int64_t lastByteMs_ = 0;      // communication thread only
  bool streaming_ = false;      // communication thread only: the start command went out
  int64_t lastPacketMs_ = 0;    // communication thread only: the last packet written
  std::atomic<bool> silent_{false};
  int wakeFd_ = -1;
  std::thread thread_;
};

}  // namespace arv
