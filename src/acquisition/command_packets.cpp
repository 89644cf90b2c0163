// Packet building, the outgoing buffer and the command dispatcher.
#include "acquisition/command_packets.h"

#include <cstring>

namespace arv {

uint16_t packetSum(const uint8_t* bytes, int count) {
  uint16_t sum = 0;
  for (int i = 0; i < count; ++i) sum = static_cast<uint16_t>(sum + bytes[i]);
  return sum;
}

namespace {

// The caller must have checked dataLength, since nothing here keeps the copy inside the array. The
// sum covers lead, second byte and data, but not itself: 'R', 'X' and data 1 give 0x52 + 0x58 +
// 0x01 = 0xAB, so the packet ends in 00 AB and is 5 bytes long.
CommandPacket makePacket(uint8_t lead, uint8_t second, const uint8_t* data, int dataLength) {
  CommandPacket p;
  p.bytes[0] = lead;
  p.bytes[1] = second;
  if (dataLength > 0) std::memcpy(&p.bytes[2], data, static_cast<size_t>(dataLength));
  uint16_t sum = packetSum(p.bytes.data(), 2 + dataLength);
  p.bytes[2 + dataLength] = static_cast<uint8_t>(sum >> 8);
  p.bytes[3 + dataLength] = static_cast<uint8_t>(sum & 0xFF);
  p.length = 4 + dataLength;
  return p;
}

}  // namespace

std::optional<CommandPacket> makeRPacket(uint8_t letter, const uint8_t* data, int dataLength) {
  if (dataLength < 0 || dataLength > 1 || (dataLength > 0 && data == nullptr)) return std::nullopt;
  return makePacket(kRPacketLead, letter, data, dataLength);
}

std::optional<CommandPacket> makeSPacket(int type, const uint8_t* data, int dataLength) {
  if (type < 0 || type > kMaxSType) return std::nullopt;
  if (dataLength < 0 || dataLength > kMaxSData || (dataLength > 0 && data == nullptr)) {
    return std::nullopt;
  }
  return makePacket(kSPacketLead, static_cast<uint8_t>(type), data, dataLength);
}

int OutgoingBuffer::offer(const uint8_t* bytes, int length) {
  if (length < 0 || length > kSize) return -1;
  int expected = 0;
  // Only a free slot (0) can be claimed; a waiting packet or another sender's claim makes the
  // exchange fail, and this packet is refused without waiting.
  if (!length_.compare_exchange_strong(expected, kFilling, std::memory_order_acquire)) return -1;
  // A length of 0 means a free slot, so an empty packet counts as accepted, gives up the claim and
  // leaves nothing to write.
  if (length == 0) {
    length_.store(0, std::memory_order_release);
    return 0;
  }
  std::memcpy(bytes_.data(), bytes, static_cast<size_t>(length));
  length_.store(length, std::memory_order_release);  // published only once the bytes are in
  return 0;
}

int OutgoingBuffer::pending() const {
  int n = length_.load(std::memory_order_acquire);
  // The claim mark is negative and is reported as nothing waiting, so the reader does not touch
  // bytes that a sender is still copying.
  return n > 0 ? n : 0;
}

void OutgoingBuffer::release() { length_.store(0, std::memory_order_release); }

void OutgoingBuffer::discard() {
  int n = length_.load(std::memory_order_acquire);
  // The exchange clears the slot only if it still holds the length just read; if that has changed
  // since, the slot is left alone.
  if (n > 0) length_.compare_exchange_strong(n, 0, std::memory_order_release);
}

int CommandSender::sendRPacket(uint8_t letter, const uint8_t* data, int dataLength) {
  auto packet = makeRPacket(letter, data, dataLength);
  if (!packet) return -1;
  return link_.handOver(packet->bytes.data(), packet->length);
}

int CommandSender::sendSPacket(int type, const uint8_t* data, int dataLength) {
  auto packet = makeSPacket(type, data, dataLength);
  if (!packet) return -1;
  return link_.handOver(packet->bytes.data(), packet->length);
}

int CommandSender::dispatch(int code, int argument) {
  switch (code) {
    case 100:
    case 101:
    case 102:
    case 103:
    case 105:
    case 106:
    case 107:
    case 201:
      return 0;
    case 104:
      return stopRequest(false);
    case 200:
      // Only the low three bits select the bank, so an argument of 9 selects bank 1.
      return bankSelect(argument & 7);
    case 202: {
      uint8_t zero = 0;
      int r = sendRPacket(kCommandV, &zero, 1);
      // The pause runs even when the packet was refused, so the caller is held for 60 ms either
      // way.
      clock_.sleepMs(60);
      return r;
    }
    case 203:
      return streamControl(argument & 1);
    default:
      return -1;
  }
}

int CommandSender::bankSelect(int bank) {
  uint8_t b = static_cast<uint8_t>(bank);
  int first = sendRPacket(kCommandBank, &b, 1);
  clock_.sleepMs(60);
  // The link holds one packet at a time and refuses another while it is pending; the pause gives
  // the first one time to leave the slot.
  int second = sendRPacket(kCommandBank, &b, 1);
  return first == 0 || second == 0 ? 0 : -1;
}

int CommandSender::streamControl(int flag) {
  uint8_t f = static_cast<uint8_t>(flag);
  int r = sendRPacket(kCommandXmit, &f, 1);
  if (flag == 0) {
    // Stream bytes that were already under way when the ECM stopped are of no use.
    clock_.sleepMs(60);
    // The reset is requested even when the stop packet was refused; r still reports the refusal.
    link_.requestRingReset();
  }
  return r;
}

int CommandSender::enterFlashMode() {
  uint8_t zero = 0;
  int r = sendRPacket(kCommandFlash, &zero, 1);
  // This first reset depends on the packet being accepted, while the one after the 120 ms pause is
  // requested in every case and also drops what arrived meanwhile.
  if (r == 0) link_.requestRingReset();
  clock_.sleepMs(120);
  link_.requestRingReset();
  clock_.sleepMs(10);
  return r;
}

int CommandSender::stopRequest(bool waitForReply) {
  std::array<uint8_t, kMaxSData> spaces;
  // The stop request carries the full 129 data bytes, all spaces, which makes a packet of 133
  // bytes.
  spaces.fill(0x20);
  int r = sendSPacket(kStopRequestType, spaces.data(), kMaxSData);
  if (r != 0 || !waitForReply) return r;
  // The packet has already been handed over here, so -1 from this point on means that no valid
  // acknowledgement came, not that nothing was sent.
  if (!loaderReplyReceiver) return -1;
  std::optional<LoaderReply> reply = loaderReplyReceiver();
  if (!reply || reply->letter != 'A' || reply->acknowledgedType != kStopRequestType) return -1;
  return 0;
}

}  // namespace arv
