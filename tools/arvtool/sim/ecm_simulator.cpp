// The simulated ECM's loop: pty plumbing, command handling and the paced frame stream.
#include "sim/ecm_simulator.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "acquisition/command_packets.h"
#include "platform/error_text.h"
#include "platform/stderr_print.h"
#include "sim/event_line.h"

namespace arv::sim {

namespace {
// Runs a single-threaded loop that plays the ECM's end of a serial line on a pseudo-terminal. Each
// pass of run() checks for a due hang-up, waits briefly for input, feeds what arrived to the
// packet parser, and then sends as many stream bytes as the line rate allows by now. Packets reach
// onPacket(), which switches streaming_, bank_ and loaderMode_; nextFrame() and stream() read
// these states or run under them. unplug() drops the state tied to one pty, while the first stream
// start, the totals and the loader mode carry over to the next.
constexpr double kFramePeriodMs = 1000.0 / kFramesPerSecond;
constexpr int kStreamTickMs = 4;  // about 23 bytes of line time
constexpr int kIdleTickMs = 50;
constexpr int kMaxGarbage = 24;
}  // namespace

// The seed and bank are read from options_, not from the moved-from parameter, so options_ must
// stay declared before random_ and bank_.
EcmSimulator::EcmSimulator(SimulatorOptions options, PayloadSource payloads, std::FILE* events,
                           Clock& clock)
    : options_(std::move(options)),
      payloads_(std::move(payloads)),
      events_(events),
      clock_(clock),
      random_(options_.seed),
      bank_(options_.bank & 7) {}

EcmSimulator::~EcmSimulator() = default;

// The newline is added by vprintEventLine, so formats carry none.
void EcmSimulator::event(const char* format, ...) {
  va_list args;
  va_start(args, format);
  vprintEventLine(events_, format, args);
  va_end(args);
}

int EcmSimulator::plugIn() {
  if (pty_.open() != 0) {
    printStderr("arvtool: cannot open a pseudo-terminal: %s\n", errorText(errno).c_str());
    return -1;
  }
  if (!options_.linkPath.empty() && replaceSymlink(options_.linkPath, pty_.slavePath()) != 0) {
    printStderr("arvtool: cannot link %s: %s\n", options_.linkPath.c_str(),
                errorText(errno).c_str());
    return -1;
  }
  return 0;
}

void EcmSimulator::unplug() {
  pty_.close();
  // No stale name while unplugged: a new pty elsewhere could take the old number.
  if (!options_.linkPath.empty()) ::unlink(options_.linkPath.c_str());
  // Half a packet from the old line must not join up with the first bytes of the next one.
  parser_.reset();
  streaming_ = false;
  streamStartMs_ = -1;
  frame_.clear();
  frameSent_ = 0;
}

// The first rule fires once per run, counted from the first stream start on any pty; hungUp_ then
// blocks it. The second counts from the latest start on this pty, and since unplug() sets that to
// -1, it waits for a new "X" 1. With hangupEverySeconds at 2.5 it is due 2500 ms after the start.
bool EcmSimulator::hangupDue(int64_t now) const {
  if (options_.hangupAfterSeconds > 0 && !hungUp_ && firstStreamMs_ >= 0 &&
      now - firstStreamMs_ >= static_cast<int64_t>(options_.hangupAfterSeconds * 1000)) {
    return true;
  }
  return options_.hangupEverySeconds > 0 && streamStartMs_ >= 0 &&
         now - streamStartMs_ >= static_cast<int64_t>(options_.hangupEverySeconds * 1000);
}

void EcmSimulator::stopStream() {
  streaming_ = false;  // at once, mid-frame if need be
  frame_.clear();
  frameSent_ = 0;
  if (sentLog_ != nullptr) (void)std::fflush(sentLog_);  // a failure shows again at the commit
}

int EcmSimulator::run(const std::atomic<bool>& stop) {
  if (!options_.sentLogPath.empty()) {
    sentLogFile_ = std::make_unique<FileReplacement>(options_.sentLogPath);
    sentLog_ = sentLogFile_->stream();
    if (sentLog_ == nullptr) {
      printStderr("arvtool: cannot write %s: %s\n", options_.sentLogPath.c_str(),
                  sentLogFile_->status().reason.c_str());
      return -1;
    }
  }
  if (plugIn() != 0) return -1;
  event("%s", pty_.slavePath().c_str());

  int64_t downUntil = 0;
  while (!stop.load()) {
    int64_t now = clock_.nowMs();
    if (!pty_.isOpen()) {
      if (now < downUntil) {
        clock_.sleepMs(static_cast<int>(std::min<int64_t>(20, downUntil - now)));
        continue;
      }
      if (plugIn() != 0) return -1;
      event("pty %s", pty_.slavePath().c_str());
    }
    if (hangupDue(now)) {
      event("hangup after %llu bytes", static_cast<unsigned long long>(bytesSent_));
      unplug();
      hungUp_ = true;
      downUntil = now + static_cast<int64_t>(options_.downSeconds * 1000);
      continue;
    }
    // POLLHUP is reported without being asked for. revents starts at 0, so a timeout or an
    // interrupted poll does not look like a hang-up.
    pollfd p{pty_.master(), POLLIN, 0};
    ::poll(&p, 1, streaming_ ? kStreamTickMs : kIdleTickMs);
    // The wait may have taken a whole tick, so packets get a fresh time.
    now = clock_.nowMs();
    // While the simulator itself holds the slave open, a hang-up says nothing about a client.
    if (!pty_.holdsSlave() && (p.revents & POLLHUP) != 0) clientGone();
    serveInput(now);
    parser_.expire(now, [&](const ReceivedPacket& packet) { onPacket(packet, now); });
    if (streaming_) stream(clock_.nowMs());
  }
  unplug();
  if (sentLogFile_ != nullptr) {
    // Cleared before the commit so that send() and stopStream() can no longer touch the stream.
    sentLog_ = nullptr;
    const ReplaceResult written = sentLogFile_->commit();
    if (!written.ok()) {
      printStderr("arvtool: cannot write %s: %s\n", options_.sentLogPath.c_str(),
                  written.reason.c_str());
      return -1;
    }
  }
  return 0;
}

void EcmSimulator::clientGone() {
  // The client closed the line (or was killed): what would follow reaches nobody.
  if (streaming_) {
    stopStream();
    event("client gone after %llu bytes", static_cast<unsigned long long>(bytesSent_));
  }
  streamStartMs_ = -1;
  pty_.holdSlave();  // no hang-up reported while the line waits for the next client
}

void EcmSimulator::serveInput(int64_t now) {
  uint8_t buffer[512];
  // However many bad packets one call reads, they give one event.
  int badBefore = parser_.badPackets();
  for (;;) {
    ssize_t n = ::read(pty_.master(), buffer, sizeof buffer);
    if (n <= 0) break;    // EAGAIN: all read; EIO: no client has the slave open
    pty_.releaseSlave();  // a client has the line open now
    parser_.feed(buffer, static_cast<size_t>(n), now,
                 [&](const ReceivedPacket& packet) { onPacket(packet, now); });
  }
  if (parser_.badPackets() != badBefore) event("bad packet");
}

void EcmSimulator::onPacket(const ReceivedPacket& packet, int64_t now) {
  if (packet.lead == kSPacketLead) {
    if (loaderMode_ && loaderHook_) {
      // The hook may call leaveLoaderMode() before it returns. Its reply is still sent, so the
      // stop request gets its answer after the "loader done" event.
      std::vector<uint8_t> reply = loaderHook_(packet);
      if (!reply.empty()) send(reply.data(), reply.size());
    } else {
      event("ignored S %d", packet.command);
    }
    return;
  }
  if (loaderMode_) {
    event("ignored R %c in loader mode", packet.command);
    return;
  }
  // -1 stands for a packet without data, which matches neither the 1 nor the 0 of "X".
  int data = packet.data.empty() ? -1 : packet.data[0];
  switch (packet.command) {
    case kCommandXmit:
      // A repeated "X" 1 is ignored while streaming, so it neither restarts the frame under way
      // nor shifts the hang-up times.
      if (data == 1 && !streaming_) {
        streaming_ = true;
        if (firstStreamMs_ < 0) firstStreamMs_ = now;
        streamStartMs_ = now;
        frameStartMs_ = static_cast<double>(now);
        nextFrame();
        event("stream on");
      } else if (data == 0 && streaming_ && !streamInLoader_) {
        stopStream();
        event("stream off");
      }
      break;
    case kCommandBank:
      // Only the low three bits count: 11 selects bank 3. The change shows from the next frame
      // built, not in the one being sent.
      bank_ = data & 7;
      event("bank %d", bank_);
      break;
    case kCommandFlash:
      // The running software hands over to the flash loader, which speaks only 'S' messages.
      if (!streamInLoader_) {
        streaming_ = false;
        frame_.clear();
        frameSent_ = 0;
      }
      loaderMode_ = true;
      event("flash mode");
      break;
    default:
      event("command %c %d", packet.command, data);
      break;
  }
}

void EcmSimulator::leaveLoaderMode() {
  loaderMode_ = false;
  event("loader done");
}

void EcmSimulator::nextFrame() {
  DataFrame payload = payloads_();
  // Overwrites whatever the payload source put there, and does so before encoding so that the
  // checksum covers it. Bank 3 with the flash edition gives 0x83.
  payload[256] = static_cast<uint8_t>((bank_ & 7) | (options_.flashEdition ? 0x80 : 0));
  auto wire = encodeFrame(payload.data());
  ++framesBuilt_;
  // The count is raised first, so a setting of 3 spoils frames 3, 6, 9 and so on.
  if (options_.corruptEvery > 0 &&
      framesBuilt_ % static_cast<uint64_t>(options_.corruptEvery) == 0) {
    // XOR with a nonzero value always changes the byte, whatever it was.
    wire[kFrameSize - 1] ^= 0x5A;
  }
  frame_.clear();
  if (options_.garbage) {
    int count = static_cast<int>(random_() % (kMaxGarbage + 1));
    while (count > 0) {
      auto b = static_cast<uint8_t>(random_() & 0xFF);
      // A rejected byte is drawn again without lowering count, so the chosen length, 0 to 24, is
      // kept. Without kSync0 no sync pair can form inside the garbage.
      if (b == kSync0 || b == 'T' || b == 'M') continue;
      frame_.push_back(b);
      --count;
    }
  }
  frame_.insert(frame_.end(), wire.begin(), wire.end());
  frameSent_ = 0;
}

void EcmSimulator::stream(int64_t now) {
  // A new frame starts only when the last one, garbage included, is fully sent and its period is
  // over.
  if (frameSent_ == frame_.size()) {
    const double at = static_cast<double>(now);
    if (at < frameStartMs_ + kFramePeriodMs) return;
    // Advancing by the period rather than to now keeps the average rate exact although ticks come
    // late. After a stall of more than four further periods the schedule restarts at now, which
    // avoids a burst of overdue frames.
    frameStartMs_ += kFramePeriodMs;
    if (at - frameStartMs_ > 4 * kFramePeriodMs) frameStartMs_ = at;
    nextFrame();
  }
  double elapsed = std::max(0.0, static_cast<double>(now) - frameStartMs_);
  // The bytes due follow from the time since the frame began, not from the tick count: 40 ms gives
  // 40 * 5760 / 1000 = 230 bytes. A late tick thus sends a larger piece, capped at the end of the
  // frame.
  size_t due = std::min(frame_.size(), static_cast<size_t>(elapsed * kLineBytesPerSecond / 1000));
  if (due > frameSent_) {
    send(frame_.data() + frameSent_, due - frameSent_);
    // Moves on even if the line took fewer bytes; lost ones are not sent again.
    frameSent_ = due;
  }
}

void EcmSimulator::send(const uint8_t* bytes, size_t count) {
  ssize_t n = ::write(pty_.master(), bytes, count);
  // Bytes the line cannot take now are lost, as on a wire nobody listens to.
  if (n <= 0) return;
  // Counts and logs just the part the line accepted, so the log matches bytesSent_ after a short
  // write.
  bytesSent_ += static_cast<uint64_t>(n);
  // A failed write marks the stream; the commit at the end reports it.
  if (sentLog_ != nullptr) (void)std::fwrite(bytes, 1, static_cast<size_t>(n), sentLog_);
}

}  // namespace arv::sim
