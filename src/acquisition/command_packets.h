// Command packets to the ECM ('R' commands and 'S' loader messages), the one-slot outgoing buffer
// that hands them to the communication thread, and the numeric command dispatcher.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <optional>

#include "platform/clock.h"

namespace arv {

constexpr uint8_t kRPacketLead = 0x52;   // 'R'
constexpr uint8_t kSPacketLead = 0x53;   // 'S'
constexpr uint8_t kCommandXmit = 0x58;   // 'X' TxMsXmit: 1 start the data stream, 0 stop it
constexpr uint8_t kCommandBank = 0x42;   // 'B' TxMsBank: bank 0..7
constexpr uint8_t kCommandFlash = 0x46;  // 'F' TxMsFlash: enter flash programming mode
constexpr uint8_t kCommandV = 0x56;      // 'V': dispatcher code 202
constexpr int kMaxSType = 7;
constexpr int kMaxSData = 129;
constexpr int kStopRequestType = 4;  // TxSlStop

// One built packet: lead letter, command letter or type, data, 16-bit sum high byte first.
struct CommandPacket {
  std::array<uint8_t, 2 + kMaxSData + 2> bytes{};
  int length = 0;
};

// Sum of the bytes as unsigned values, modulo 65536 (no 255 added, unlike the frame checksum).
uint16_t packetSum(const uint8_t* bytes, int count);

// 'R' packet with 0 or 1 data bytes; nothing for more.
std::optional<CommandPacket> makeRPacket(uint8_t letter, const uint8_t* data, int dataLength);
// 'S' packet of type 0..7 with 0..129 data bytes; nothing otherwise.
std::optional<CommandPacket> makeSPacket(int type, const uint8_t* data, int dataLength);

// The single slot through which a packet reaches the communication thread. Senders on any thread
// claim it before filling it, so two senders never write it at once; the length is published
// after the bytes.
class OutgoingBuffer {
 public:
  static constexpr int kSize = 256;

  // Sender side: 0 accepted, -1 refused (a packet pending or being filled, or too long).
  int offer(const uint8_t* bytes, int length);

  // Communication thread: bytes waiting to be written (0 when none).
  int pending() const;
  const uint8_t* bytes() const { return bytes_.data(); }
  // Frees the slot after the waiting packet was written or dropped.
  void release();
  // Drops a waiting packet; a packet still being filled is not touched.
  void discard();

 private:
  static constexpr int kFilling = -1;
  std::array<uint8_t, kSize> bytes_{};
  std::atomic<int> length_{0};  // 0 free, kFilling claimed by a sender, > 0 waiting
};

// What the command layer needs from the link: the hand-over and the ring reset request.
class PacketLink {
 public:
  virtual ~PacketLink() = default;
  // 0 accepted, -1 refused (link not running, a packet pending, longer than 256 bytes). Never
  // waits.
  virtual int handOver(const uint8_t* bytes, int length) = 0;
  virtual void requestRingReset() = 0;
};

// The part of a flash-loader reply that the stop request tests.
struct LoaderReply {
  uint8_t letter = 0;            // 'A' acknowledge, 'N', ...
  uint8_t acknowledgedType = 0;  // payload byte 0 of an 'A' or 'N' reply
};
// Waits for and returns the loader's next reply, or nothing after a timeout or a bad reply.
using LoaderReplyReceiver = std::function<std::optional<LoaderReply>()>;

// Builds packets and hands them to the link; the composite commands keep their pauses.
class CommandSender {
 public:
  CommandSender(PacketLink& link, Clock& clock) : link_(link), clock_(clock) {}

  int sendRPacket(uint8_t letter, const uint8_t* data, int dataLength);
  int sendSPacket(int type, const uint8_t* data, int dataLength);

  // Codes 100..107, 200..203 as the bank window and the link use them; -1 for unknown codes.
  int dispatch(int code, int argument);

  // The pauses below are the ECM's pace, not a hand-over between our threads: it reads one
  // packet at a time between its frames, and stops or enters the loader only after a while.
  int bankSelect(int bank);     // "B" twice, 60 ms apart; 0 when either was accepted
  int streamControl(int flag);  // "X"; on stop also 60 ms and a ring reset
  int enterFlashMode();         // "F", ring resets around a 120 ms pause
  // TxSlStop; with waitForReply the reply must be an 'A' acknowledging type 4.
  int stopRequest(bool waitForReply);

  // Set by the flash protocol; without it a stop request that must wait fails.
  LoaderReplyReceiver loaderReplyReceiver;

 private:
  PacketLink& link_;
  Clock& clock_;
};

}  // namespace arv
