// Command packet bytes, the outgoing buffer's refusal rules and the composite commands with
// their pauses.
#include "acquisition/command_packets.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace arv {
namespace {

using Bytes = std::vector<uint8_t>;

// Copies only the first length bytes of the packet's storage, so whatever lies beyond them stays
// out of the comparison. A packet that was not built gives an empty vector, which matches none of
// the expected byte lists, so a wrong refusal shows up as a failed comparison.
Bytes bytesOf(const std::optional<CommandPacket>& p) {
  if (!p) return {};
  return Bytes(p->bytes.begin(), p->bytes.begin() + p->length);
}

// The sum covers every byte before it. In the first case 0x52 + 0x58 + 0x01 = 0xAB, sent as 0x00
// 0xAB. Without a data byte the sum moves forward to bytes 2 and 3.
TEST(CommandPacketBytes, rPacketsCarryTheirSumHighByteFirst) {
  uint8_t one = 1, three = 3, zero = 0;
  EXPECT_EQ(bytesOf(makeRPacket(kCommandXmit, &one, 1)), (Bytes{0x52, 0x58, 0x01, 0x00, 0xAB}));
  EXPECT_EQ(bytesOf(makeRPacket(kCommandBank, &three, 1)), (Bytes{0x52, 0x42, 0x03, 0x00, 0x97}));
  EXPECT_EQ(bytesOf(makeRPacket(kCommandXmit, &zero, 1)), (Bytes{0x52, 0x58, 0x00, 0x00, 0xAA}));
  EXPECT_EQ(bytesOf(makeRPacket('Q', nullptr, 0)), (Bytes{0x52, 0x51, 0x00, 0xA3}));
}

// The sum starts at zero, whereas the frame checksum starts at 255. Here 83 + 7 + 129 * 255 =
// 32985 = 0x80D9, so byte 131 is 0x80 and byte 132 is 0xD9.
TEST(CommandPacketBytes, sumWrapsAtSixteenBitsWithoutTheFrameOffset) {
  Bytes data(129, 0xFF);
  Bytes p = bytesOf(makeSPacket(7, data.data(), 129));
  ASSERT_EQ(p.size(), 133u);
  unsigned sum = (0x53 + 7 + 129 * 0xFF) & 0xFFFF;
  EXPECT_EQ(p[131], sum >> 8);
  EXPECT_EQ(p[132], sum & 0xFF);
}

// The sum is 0x53 + 0x04 + 129 * 0x20 = 83 + 4 + 4128 = 4215 = 0x1077. The 133 bytes are two
// header bytes, 129 data bytes and two sum bytes.
TEST(CommandPacketBytes, stopRequestIs133BytesOfSpacesWithSum1077) {
  Bytes spaces(129, 0x20);
  Bytes p = bytesOf(makeSPacket(kStopRequestType, spaces.data(), 129));
  ASSERT_EQ(p.size(), 133u);
  EXPECT_EQ(p[0], 0x53);
  EXPECT_EQ(p[1], 0x04);
  EXPECT_EQ(Bytes(p.begin() + 2, p.begin() + 131), spaces);
  EXPECT_EQ(p[131], 0x10);
  EXPECT_EQ(p[132], 0x77);
}

TEST(CommandPacketBytes, outOfRangePacketsAreNotBuilt) {
  // Holds one byte more than an S packet may carry, so the refused length of 130 still describes a
  // real array.
  Bytes data(130, 0);
  EXPECT_FALSE(makeRPacket(kCommandXmit, data.data(), 2));
  EXPECT_FALSE(makeSPacket(8, data.data(), 1));
  EXPECT_FALSE(makeSPacket(-1, data.data(), 1));
  EXPECT_FALSE(makeSPacket(0, data.data(), 130));
  EXPECT_TRUE(makeSPacket(7, data.data(), 129));
  // A null data pointer is accepted as long as the length is 0.
  EXPECT_TRUE(makeSPacket(0, nullptr, 0));
}

TEST(OutgoingBufferRules, oneWaitingPacketAtATimeAndNoneLongerThan256) {
  OutgoingBuffer buffer;
  Bytes big(257, 1), first{1, 2, 3}, second{4, 5};
  EXPECT_EQ(buffer.offer(big.data(), 257), -1);
  // A refused offer must leave the buffer empty, or the next offer would be turned away as well.
  EXPECT_EQ(buffer.pending(), 0);
  EXPECT_EQ(buffer.offer(first.data(), 3), 0);
  EXPECT_EQ(buffer.offer(second.data(), 2), -1);  // the first still waits
  ASSERT_EQ(buffer.pending(), 3);
  EXPECT_EQ(Bytes(buffer.bytes(), buffer.bytes() + 3), first);
  // Either release or discard frees the buffer for the next offer; until then the waiting bytes
  // stay unchanged.
  buffer.release();
  EXPECT_EQ(buffer.offer(big.data(), 256), 0);
  EXPECT_EQ(buffer.pending(), 256);
  buffer.discard();
  EXPECT_EQ(buffer.pending(), 0);
  EXPECT_EQ(buffer.offer(second.data(), 2), 0);
}

// The link side of the command layer: records hand-overs and ring resets with the time of the
// pauses so far, and can refuse.
class RecordingLink : public PacketLink, public Clock {
 public:
  struct Entry {
    std::string what;  // "packet" or "reset"
    Bytes bytes;
    int atMs;
  };
  int handOver(const uint8_t* bytes, int length) override {
    // A refused packet is not recorded, so entries holds only what the link accepted.
    if (refuse) return -1;
    entries.push_back({"packet", Bytes(bytes, bytes + length), elapsed});
    return 0;
  }
  void requestRingReset() override { entries.push_back({"reset", {}, elapsed}); }
  // Pauses only advance the counter, which stamps the later entries, so the tests can check exact
  // gaps without waiting.
  void sleepMs(int ms) override { elapsed += ms; }
  int64_t nowMs() override { return elapsed; }
  LocalTime localTime() override { return {}; }

  bool refuse = false;
  int elapsed = 0;
  std::vector<Entry> entries;
};

class CommandSenderTest : public ::testing::Test {
 protected:
  RecordingLink link;
  // The same object serves as link and clock, which is what puts the sender's pauses on the time
  // line of its packets. It is declared before the sender because the sender is constructed from
  // it.
  CommandSender sender{link, link};
};

TEST_F(CommandSenderTest, bankSelectSendsTheBankTwice60msApart) {
  // 11 & 7 = 3, so the packet is the same as for bank 3.
  EXPECT_EQ(sender.dispatch(200, 11), 0);  // bank = argument & 7
  ASSERT_EQ(link.entries.size(), 2u);
  EXPECT_EQ(link.entries[0].bytes, (Bytes{0x52, 0x42, 0x03, 0x00, 0x97}));
  EXPECT_EQ(link.entries[1].bytes, link.entries[0].bytes);
  EXPECT_EQ(link.entries[1].atMs - link.entries[0].atMs, 60);
}

TEST_F(CommandSenderTest, refusedHandOversMakeTheCommandsFail) {
  link.refuse = true;
  EXPECT_EQ(sender.bankSelect(3), -1);
  EXPECT_EQ(sender.streamControl(1), -1);
  EXPECT_EQ(sender.enterFlashMode(), -1);
  EXPECT_EQ(sender.stopRequest(false), -1);
  EXPECT_EQ(sender.sendRPacket(kCommandXmit, nullptr, 0), -1);
  // Ring resets are allowed here even though the commands fail; a recorded packet would mean that
  // a refusal was ignored.
  for (const auto& e : link.entries) EXPECT_EQ(e.what, "reset");
}

TEST_F(CommandSenderTest, stoppingTheStreamResetsTheRingAfter60ms) {
  EXPECT_EQ(sender.dispatch(203, 2), 0);  // flag = argument & 1: stop
  ASSERT_EQ(link.entries.size(), 2u);
  EXPECT_EQ(link.entries[0].bytes, (Bytes{0x52, 0x58, 0x00, 0x00, 0xAA}));
  EXPECT_EQ(link.entries[1].what, "reset");
  EXPECT_EQ(link.entries[1].atMs, 60);

  link.entries.clear();
  EXPECT_EQ(sender.dispatch(203, 1), 0);
  ASSERT_EQ(link.entries.size(), 1u);  // starting needs no reset
  EXPECT_EQ(link.entries[0].bytes, (Bytes{0x52, 0x58, 0x01, 0x00, 0xAB}));
}

TEST_F(CommandSenderTest, enterFlashModeResetsTheRingAtOnceAndAfter120ms) {
  EXPECT_EQ(sender.enterFlashMode(), 0);
  ASSERT_EQ(link.entries.size(), 3u);
  EXPECT_EQ(link.entries[0].bytes, (Bytes{0x52, 0x46, 0x00, 0x00, 0x98}));
  EXPECT_EQ(link.entries[1].what, "reset");
  EXPECT_EQ(link.entries[1].atMs, 0);
  EXPECT_EQ(link.entries[2].what, "reset");
  EXPECT_EQ(link.entries[2].atMs, 120);
  // Another 10 ms pass after the second reset before the command returns.
  EXPECT_EQ(link.elapsed, 130);
}

// Three groups of codes: accepted without sending anything, accepted with exactly one packet, and
// unknown codes, which give -1. The entry count includes ring resets, so it also shows that none
// of these codes asks for one.
TEST_F(CommandSenderTest, dispatcherCodes) {
  struct Case {
    int code;
    int result;
    size_t packets;
  } cases[] = {{100, 0, 0}, {101, 0, 0},  {102, 0, 0}, {103, 0, 0}, {105, 0, 0},
               {106, 0, 0}, {107, 0, 0},  {201, 0, 0}, {104, 0, 1}, {202, 0, 1},
               {99, -1, 0}, {108, -1, 0}, {204, -1, 0}};
  for (const Case& c : cases) {
    link.entries.clear();
    EXPECT_EQ(sender.dispatch(c.code, 0), c.result) << c.code;
    EXPECT_EQ(link.entries.size(), c.packets) << c.code;
  }
  link.entries.clear();
  // The loop above has added its own pauses, so the count restarts before the 60 ms of code 202 is
  // measured.
  link.elapsed = 0;
  sender.dispatch(202, 0);
  EXPECT_EQ(link.entries[0].bytes, (Bytes{0x52, 0x56, 0x00, 0x00, 0xA8}));
  EXPECT_EQ(link.elapsed, 60);
  link.entries.clear();
  // Code 104 sends the stop request without waiting for a reply: it succeeded above with no
  // receiver set, where a waited request gives -1.
  sender.dispatch(104, 0);
  EXPECT_EQ(link.entries[0].bytes.size(), 133u);
  EXPECT_EQ(link.entries[0].bytes[1], 4);
}

TEST_F(CommandSenderTest, waitedStopRequestNeedsAnAcknowledgeOfType4) {
  EXPECT_EQ(sender.stopRequest(true), -1);  // nobody to receive the reply
  struct Case {
    std::optional<LoaderReply> reply;
    int result;
  } cases[] = {{LoaderReply{'A', 4}, 0},
               {LoaderReply{'N', 4}, -1},
               {LoaderReply{'A', 7}, -1},
               {std::nullopt, -1}};
  for (const Case& c : cases) {
    sender.loaderReplyReceiver = [&] { return c.reply; };
    EXPECT_EQ(sender.stopRequest(true), c.result);
  }
  link.refuse = true;
  bool asked = false;
  sender.loaderReplyReceiver = [&] {
    asked = true;
    return std::optional<LoaderReply>(LoaderReply{'A', 4});
  };
  EXPECT_EQ(sender.stopRequest(true), -1);
  EXPECT_FALSE(asked);  // nothing was sent, so no reply is awaited
}

}  // namespace
}  // namespace arv
