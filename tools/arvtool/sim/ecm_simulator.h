// The simulated ECM on a pseudo-terminal: streams data frames at the ECM's rate after 'R' "X" 1,
// obeys the 'R' commands, and can misbehave as a real link does (hang-ups, noise, bad sums).
// Bytes count as sent only while a client holds the line open.
#pragma once

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "acquisition/data_frame.h"
#include "platform/clock.h"
#include "platform/file_replace.h"
#include "sim/ecm_constants.h"
#include "sim/packet_parser.h"
#include "sim/pty.h"

namespace arv::sim {

constexpr int kLineBytesPerSecond = 5760;  // 57600 baud, 10 bits a byte

struct SimulatorOptions {
  std::string linkPath;           // symlink kept pointing at the current pty slave; empty: none
  bool flashEdition = false;      // sets payload byte 256 bit 7
  int bank = 0;                   // bank reported in payload byte 256 until a "B" command
  double hangupAfterSeconds = 0;  // close the pty this long after the stream first started
  double hangupEverySeconds = 0;  // close it this long after every start of the stream
  double downSeconds = 0;         // and come back with a new pty after this long
  bool garbage = false;     // random bytes (never a sync pair or marker letter) between frames
  int corruptEvery = 0;     // every N-th frame goes out with a wrong checksum
  std::string sentLogPath;  // every byte sent to the client is also written here
  uint64_t seed = 1;
};

// One 273-byte payload per call: the engine model or a replayed log.
using PayloadSource = std::function<DataFrame()>;
// The flash loader, once the ECM was put into flash mode: gets each good 'S' message and returns
// the bytes to answer with (empty: no answer).
using LoaderHook = std::function<std::vector<uint8_t>(const ReceivedPacket&)>;

class EcmSimulator {
 public:
  // Events ("stream on", "bank 3", ...) go to `events` one per line; the first line is the path
  // of the pty slave.
  EcmSimulator(SimulatorOptions options, PayloadSource payloads, std::FILE* events, Clock& clock);
  ~EcmSimulator();
  EcmSimulator(const EcmSimulator&) = delete;
  EcmSimulator& operator=(const EcmSimulator&) = delete;

  void setLoaderHook(LoaderHook hook) { loaderHook_ = std::move(hook); }
  // The flash loader's way back after its stop request: the running software takes 'R' commands
  // again and streams only after "X" 1. Called from inside the loader hook.
  void leaveLoaderMode();
  // A faulty ECM for flash tests: "X" 0 does not stop the stream and "F" leaves it running.
  void setStreamInLoader(bool on) { streamInLoader_ = on; }

  // Runs until stop is set. 0, or -1 when no pseudo-terminal or symlink could be made.
  int run(const std::atomic<bool>& stop);

 private:
  int plugIn();
  void unplug();
  void serveInput(int64_t now);
  void onPacket(const ReceivedPacket& packet, int64_t now);
  void stream(int64_t now);
  bool hangupDue(int64_t now) const;
  void stopStream();
  void clientGone();
  void nextFrame();
  void send(const uint8_t* bytes, size_t count);
  void event(const char* format, ...) __attribute__((format(printf, 2, 3)));

  SimulatorOptions options_;
  PayloadSource payloads_;
  std::FILE* events_;
  Clock& clock_;
  LoaderHook loaderHook_;
  Pty pty_;
  PacketParser parser_;
  // The sent bytes go to a new file that replaces --sent-log when the run ends.
  std::unique_ptr<FileReplacement> sentLogFile_;
  std::FILE* sentLog_ = nullptr;
  std::mt19937_64 random_;

  int bank_ = 0;
  bool streaming_ = false;
  bool loaderMode_ = false;
  bool streamInLoader_ = false;
  bool hungUp_ = false;
  int64_t firstStreamMs_ = -1;
  int64_t streamStartMs_ = -1;  // the last start of the stream on this pty; -1 while none
  double frameStartMs_ = 0;
  std::vector<uint8_t> frame_;  // garbage and wire bytes of the frame being sent
  size_t frameSent_ = 0;
  uint64_t framesBuilt_ = 0;
  uint64_t bytesSent_ = 0;
};

}  // namespace arv::sim
