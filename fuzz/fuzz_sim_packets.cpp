// Arbitrary bytes as what the simulated ECM receives: its packet parser splits them into 'R' and
// 'S' packets the same way whether they come at once or in pieces, every packet it passes on has
// the length of its kind and a sum that holds, and the flash loader answers every 'S' message
// with nothing or with one framed reply of its letter's length and a good sum. Pieces that stall
// are given up without holding back what follows.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "acquisition/command_packets.h"
#include "flash/flash_reply.h"
#include "fuzz_support.h"
#include "sim/flash_loader.h"
#include "sim/packet_parser.h"

namespace {

using arv::sim::ReceivedPacket;

using arv::fuzz::check;

bool samePackets(const std::vector<ReceivedPacket>& a, const std::vector<ReceivedPacket>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (a[i].lead != b[i].lead || a[i].command != b[i].command || a[i].data != b[i].data) {
      return false;
    }
  }
  return true;
}

void checkPacket(const ReceivedPacket& p) {
  if (p.lead == arv::kRPacketLead) {
    check(p.data.size() == (arv::sim::rCommandHasData(p.command) ? 1u : 0u), "R packet length");
  } else {
    check(p.lead == arv::kSPacketLead, "packet lead");
    check(p.command <= arv::kMaxSType, "S packet type");
    check(p.data.size() == static_cast<size_t>(arv::kMaxSData), "S packet length");
  }
}

void checkAnswer(const std::vector<uint8_t>& answer) {
  if (answer.empty()) return;
  check(answer.size() >= 4 && answer[0] == arv::kReplyLead, "answer lead");
  const int length = arv::replyLength(answer[1]);
  check(length == static_cast<int>(answer.size()), "answer length of its letter");
  const uint16_t sum = arv::replyChecksum(answer[1], answer.data() + 2, length - 4);
  check(answer[answer.size() - 2] == (sum >> 8) && answer.back() == (sum & 0xFF), "answer sum");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return 0;
  const size_t piece = 1 + data[0] % 97;
  const uint8_t* bytes = data + 1;
  const size_t count = size - 1;

  std::vector<ReceivedPacket> whole;
  arv::sim::PacketParser once;
  once.feed(bytes, count, 0, [&whole](const ReceivedPacket& p) { whole.push_back(p); });

  std::vector<ReceivedPacket> pieces;
  arv::sim::PacketParser inPieces;
  for (size_t at = 0; at < count; at += piece) {
    const size_t n = at + piece <= count ? piece : count - at;
    inPieces.feed(bytes + at, n, 0, [&pieces](const ReceivedPacket& p) { pieces.push_back(p); });
  }
  check(samePackets(whole, pieces), "pieces split differently from the whole");

  // With pauses between the pieces stale bytes are given up; every packet still passes the
  // checks and the loader answers each message.
  arv::sim::LoaderBanks banks;
  for (int b = 0; b < arv::sim::kLoaderBanks; ++b) banks.push_back(arv::sim::generatedBank(b));
  arv::sim::FlashLoader loader({}, banks, nullptr, {});
  arv::sim::PacketParser stalling;
  int64_t now = 0;
  const auto handle = [&loader](const ReceivedPacket& p) {
    checkPacket(p);
    if (p.lead == arv::kSPacketLead) checkAnswer(loader.answer(p));
  };
  for (size_t at = 0; at < count; at += piece) {
    const size_t n = at + piece <= count ? piece : count - at;
    stalling.feed(bytes + at, n, now, handle);
    now += bytes[at] % 3 == 0 ? 150 : 10;
    stalling.expire(now, handle);
  }
  for (int k = 0; k < 300; ++k) stalling.expire(now += 150, handle);
  for (const ReceivedPacket& p : whole) checkPacket(p);
  return 0;
}
