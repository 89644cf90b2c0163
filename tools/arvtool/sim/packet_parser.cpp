// Command packet framing on the simulated ECM's side.
#include "sim/packet_parser.h"

#include "acquisition/command_packets.h"

namespace arv::sim {

namespace {
// Cuts a received byte stream into command packets. feed appends to buffer_, and parse hands on
// each packet whose sum matches and keeps an incomplete tail for the next call. A false start
// costs one byte, so a packet hidden behind it is still found. expire frees a stuck tail and needs
// the same clock as feed.
constexpr int64_t kStaleMs = 100;
constexpr size_t kSPacketLength = 2 + kMaxSData + 2;
}  // namespace

bool rCommandHasData(uint8_t letter) {
  return letter == kCommandXmit || letter == kCommandBank || letter == kCommandFlash ||
         letter == kCommandV;
}

void PacketParser::feed(const uint8_t* bytes, size_t count, int64_t nowMs, const Handler& handler) {
  buffer_.insert(buffer_.end(), bytes, bytes + count);
  lastFeedMs_ = nowMs;
  parse(handler);
}

void PacketParser::expire(int64_t nowMs, const Handler& handler) {
  if (buffer_.empty() || nowMs - lastFeedMs_ < kStaleMs) return;
  buffer_.erase(buffer_.begin());
  parse(handler);
  // Restarting the timer gives up at most one leading byte per 100 ms before parsing again.
  lastFeedMs_ = nowMs;
}

void PacketParser::parse(const Handler& handler) {
  size_t start = 0;
  while (start < buffer_.size()) {
    uint8_t lead = buffer_[start];
    if (lead != kRPacketLead && lead != kSPacketLead) {
      ++start;
      continue;
    }
    if (buffer_.size() - start < 2) break;
    uint8_t command = buffer_[start + 1];
    size_t length;
    if (lead == kRPacketLead) {
      length = rCommandHasData(command) ? 5 : 4;
    } else if (command <= kMaxSType) {
      length = kSPacketLength;
    } else {
      ++badPackets_;
      ++start;
      continue;
    }
    if (buffer_.size() - start < length) break;
    const uint8_t* p = buffer_.data() + start;
    uint16_t sum = packetSum(p, static_cast<int>(length - 2));
    if (sum != (p[length - 2] << 8 | p[length - 1])) {
      ++badPackets_;
      ++start;  // the packet may begin at a later byte
      continue;
    }
    ReceivedPacket packet{lead, command, std::vector<uint8_t>(p + 2, p + length - 2)};
    start += length;
    // Consumed bytes leave buffer_ only after the loop, so the handler must not feed or reset this
    // parser; the packet holds its own copy of the data.
    handler(packet);
  }
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<long>(start));
}

}  // namespace arv::sim
