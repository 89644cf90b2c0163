// An in-memory wire for the flash steps. Hand-overs are recorded with the virtual time they
// happened at and may be answered straight into the ring; pauses advance the virtual time and
// with it the tick counter, and a streaming ECM's bytes keep arriving meanwhile at line rate.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "acquisition/command_packets.h"
#include "acquisition/data_frame.h"
#include "acquisition/ring_buffer.h"
#include "flash/flash_image.h"
#include "flash/flash_link.h"
#include "flash/flash_messages.h"
#include "flash/flash_reply.h"
#include "flash/tick_source.h"
#include "platform/clock.h"

namespace arv::test {

using Bytes = std::vector<uint8_t>;

// A reply as the loader frames it: "S", letter, payload, sum high byte first.
inline Bytes framedReply(uint8_t letter, const Bytes& payload) {
  Bytes r;
  r.reserve(payload.size() + 4);
  r.push_back(kReplyLead);
  r.push_back(letter);
  r.insert(r.end(), payload.begin(), payload.end());
  uint16_t sum = replyChecksum(letter, payload.data(), static_cast<int>(payload.size()));
  r.push_back(static_cast<uint8_t>(sum >> 8));
  r.push_back(static_cast<uint8_t>(sum & 0xFF));
  return r;
}

// An "A" or "N" reply: the six fields, then spaces up to the 12-byte payload.
inline Bytes ackReply(uint8_t type, uint8_t bank, uint8_t page, uint8_t echo,
                      uint8_t letter = 'A') {
  Bytes payload(12, 0x20);
  const uint8_t fields[] = {type, bank, page, 0, echo, 0};
  std::copy(std::begin(fields), std::end(fields), payload.begin());
  return framedReply(letter, payload);
}

inline Bytes calReply(uint8_t bank, const Bytes& area) {
  Bytes payload;
  payload.reserve(area.size() + 1);
  payload.push_back(bank);
  payload.insert(payload.end(), area.begin(), area.end());
  return framedReply('C', payload);
}

// Data frames as a streaming ECM sends them, one after the other.
inline Bytes frameStream(int frames) {
  Bytes out;
  for (int n = 0; n < frames; ++n) {
    DataFrame payload{};
    for (size_t i = 0; i < payload.size(); ++i)
      payload[i] = static_cast<uint8_t>((i * 7 + n) & 0x3F);
    auto wire = encodeFrame(payload.data());
    out.insert(out.end(), wire.begin(), wire.end());
  }
  return out;
}

class LoaderLine : public PacketLink, public Clock, public TickSource {
 public:
  struct Sent {
    Bytes bytes;
    int64_t atMs;
  };

  // Answers each handed-over packet; what it returns arrives in the ring at once.
  std::function<Bytes(const Bytes& packet)> answer;
  bool refuse = false;  // as a link that is not running
  Bytes stream;         // when not empty: sent over and over at 5.76 bytes a millisecond

  int handOver(const uint8_t* bytes, int length) override {
    if (refuse) return -1;
    Bytes packet(bytes, bytes + length);
    sent.push_back({packet, nowMs_});
    if (answer) arrive(answer(packet));
    return 0;
  }
  void requestRingReset() override {
    ring.reset();
    ++ringResets;
  }

  void sleepMs(int ms) override {
    nowMs_ += ms;
    if (stream.empty()) return;
    int64_t due = nowMs_ * 576 / 100;
    for (; streamed_ < due; ++streamed_) {
      ring.write(stream[static_cast<size_t>(streamed_) % stream.size()]);
    }
  }
  int64_t nowMs() override { return nowMs_; }
  LocalTime localTime() override { return {2024, 1, 1, 0, 0, 0}; }
  uint32_t ticks() const override { return static_cast<uint32_t>(nowMs_ / 100); }

  void arrive(const Bytes& bytes) {
    for (uint8_t b : bytes) ring.write(b);
  }
  void startStreamingNow() { streamed_ = nowMs_ * 576 / 100; }

  // The 'S' messages sent so far, as (type, data) pairs.
  std::vector<std::pair<int, Bytes>> loaderMessages() const {
    std::vector<std::pair<int, Bytes>> out;
    for (const Sent& s : sent) {
      if (s.bytes[0] == kSPacketLead)
        out.emplace_back(s.bytes[1], Bytes(s.bytes.begin() + 2, s.bytes.end() - 2));
    }
    return out;
  }
  // Every packet sent, shortened to a name: "R X 0", "R B 3", "S 0", "S 7", ...
  std::vector<std::string> packetNames() const {
    std::vector<std::string> out;
    for (const Sent& s : sent) {
      if (s.bytes[0] == kRPacketLead) {
        out.push_back(std::string("R ") + static_cast<char>(s.bytes[1]) + " " +
                      std::to_string(s.bytes.size() > 4 ? s.bytes[2] : -1));
      } else {
        out.push_back("S " + std::to_string(s.bytes[1]));
      }
    }
    return out;
  }

  RingBuffer ring;
  std::vector<Sent> sent;
  int ringResets = 0;

 private:
  int64_t nowMs_ = 0;
  int64_t streamed_ = 0;
};

// A loader that keeps eight banks and answers as the ECM's does; `fault` may replace any
// answer (return nothing to stay silent).
struct BankLoader {
  std::array<Bytes, 8> banks;
  int infoBank = 0;
  std::function<Bytes(int type, const Bytes& data, const Bytes& normal)> fault;

  BankLoader() {
    for (int b = 0; b < 8; ++b) {
      banks[static_cast<size_t>(b)].resize(kCalibrationAreaSize);
      for (size_t i = 0; i < kCalibrationAreaSize; ++i) {
        banks[static_cast<size_t>(b)][i] =
            static_cast<uint8_t>((i * 31 + static_cast<size_t>(b) * 17) >> 3);
      }
    }
  }

  Bytes operator()(const Bytes& packet) {
    if (packet[0] != kSPacketLead) return {};
    int type = packet[1];
    Bytes data(packet.begin() + 2, packet.end() - 2);
    Bytes normal = answerTo(type, data);
    return fault ? fault(type, data, normal) : normal;
  }

  Bytes answerTo(int type, const Bytes& data) {
    switch (type) {
      case 0:
        infoBank = data[1];
        return ackReply(0, data[1], 0, data[3]);
      case 7: {
        Bytes& bank = banks[static_cast<size_t>(infoBank)];
        std::copy(data.begin() + 1, data.end(), bank.begin() + data[0] * 128);
        return ackReply(7, static_cast<uint8_t>(infoBank), data[0], 0);
      }
      case 1:
        return calReply(data[0], banks[data[0] & 7]);
      case 4:
        return ackReply(4, 0, 0, 0);
      default:
        return ackReply(static_cast<uint8_t>(type), 0, 0, 0, 'N');
    }
  }
};

struct RecordedMessages : FlashMessages {
  struct Line {
    std::string colour;  // messageColourName
    std::string text;
    bool operator==(const Line&) const = default;
  };
  std::vector<Line> lines;
  int clears = 0;

  void addMessage(Rgb colour, std::string_view text) override {
    lines.push_back({messageColourName(colour), std::string(text)});
  }
  void clearMessages() override {
    lines.clear();
    ++clears;
  }
  std::vector<std::string> texts() const {
    std::vector<std::string> out;
    for (const Line& l : lines) out.push_back(l.text);
    return out;
  }
};

// A flash link over a scripted loader line, with the messages it shows recorded.
struct LoaderLink {
  LoaderLine line;
  RecordedMessages messages;
  CommandSender commands{line, line};
  FlashLink link{commands, line.ring, line, line, messages};
};

}  // namespace arv::test
