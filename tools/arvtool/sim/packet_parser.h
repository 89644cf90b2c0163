// Splits the bytes the simulated ECM receives into 'R' and 'S' command packets, checking each
// packet's sum; bytes that form no good packet are dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace arv::sim {

struct ReceivedPacket {
  uint8_t lead = 0;     // 'R' or 'S'
  uint8_t command = 0;  // the 'R' letter or the 'S' type
  std::vector<uint8_t> data;
};

class PacketParser {
 public:
  using Handler = std::function<void(const ReceivedPacket&)>;

  // Feeds received bytes at time nowMs; every complete good packet goes to the handler.
  void feed(const uint8_t* bytes, size_t count, int64_t nowMs, const Handler& handler);
  // A partial packet that has not grown for a while is given up byte by byte, so that a stray
  // lead letter cannot hold back the packets behind it.
  void expire(int64_t nowMs, const Handler& handler);
  void reset() { buffer_.clear(); }

  int badPackets() const { return badPackets_; }

 private:
  void parse(const Handler& handler);
  std::vector<uint8_t> buffer_;
  int64_t lastFeedMs_ = 0;
  int badPackets_ = 0;
};

// 'R' letters that carry a data byte.
bool rCommandHasData(uint8_t letter);

}  // namespace arv::sim
