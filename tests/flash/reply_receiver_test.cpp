// The loader reply receiver: finding the reply start among other bytes, framing each letter's
// length, the four timeouts counted in ticks, and the sum.
#include <gtest/gtest.h>

#include "flash/flash_link.h"
#include "flash/flash_steps.h"
#include "support/flash_loader_line.h"

namespace arv {
namespace {

using test::ackReply;
using test::Bytes;
using test::calReply;
using test::framedReply;

class ReplyReceiver : public ::testing::Test, protected test::LoaderLink {};

TEST_F(ReplyReceiver, anAcknowledgeKeepsItsSixFields) {
  Bytes payload{7, 3, 12, 0x44, 1, 0x66, 9, 9, 9, 9, 9, 9};
  line.arrive(framedReply('A', payload));
  ASSERT_EQ(link.receiveFlashReply(), 0);
  const FlashReply& r = link.reply();
  EXPECT_EQ(r.letter, 'A');
  EXPECT_EQ(r.acknowledgedType, 7);
  EXPECT_EQ(r.bank, 3);
  EXPECT_EQ(r.page, 12);
  EXPECT_EQ(r.byte3, 0x44);
  EXPECT_EQ(r.echo, 1);
  EXPECT_EQ(r.byte5, 0x66);
  EXPECT_TRUE(messages.lines.empty());
  EXPECT_EQ(line.ring.count(), 0);
}

TEST_F(ReplyReceiver, theReplyStartIsFoundBehindOtherBytes) {
  struct Case {
    const char* name;
    Bytes before;
  };
  const Case cases[] = {
      {"data frames", test::frameStream(3)},
      {"a second S starts the reply", {'S'}},
      {"S with an unlisted letter is skipped", {'S', 'X', 'S', 'Q', 0x00}},
      {"S, unlisted letter, then S S", {'S', 'Z', 'S'}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    line.ring.reset();
    line.arrive(c.before);
    line.arrive(ackReply(0, 5, 0, 1));
    ASSERT_EQ(link.receiveFlashReply(), 0);
    EXPECT_EQ(link.reply().letter, 'A');
    EXPECT_EQ(link.reply().bank, 5);
    EXPECT_EQ(line.ring.count(), 0);
  }
}

TEST_F(ReplyReceiver, eachLetterTakesItsOwnLength) {
  // Back to back: a wrong length for one letter would misread the reply after it.
  Bytes area(kCalibrationAreaSize);
  for (size_t i = 0; i < area.size(); ++i) area[i] = static_cast<uint8_t>(i * 13);
  Bytes v(128, 0x11), p(129, 0x22), b(16385, 0x33);
  p[0] = 9;
  b[0] = 6;
  line.arrive(framedReply('V', v));
  line.arrive(framedReply('P', p));
  line.arrive(calReply(4, area));
  line.arrive(ackReply(1, 2, 3, 4, 'N'));
  line.arrive({'S', 'B'});  // the start of a "B" reply, the rest to come

  ASSERT_EQ(link.receiveFlashReply(), 0);
  EXPECT_EQ(link.reply().letter, 'V');
  ASSERT_EQ(link.receiveFlashReply(), 0);
  EXPECT_EQ(link.reply().letter, 'P');
  EXPECT_EQ(link.reply().page, 9);
  ASSERT_EQ(link.receiveFlashReply(), 0);
  EXPECT_EQ(link.reply().letter, 'C');
  EXPECT_EQ(link.reply().bank, 4);
  EXPECT_EQ(link.reply().payloadLength, 4097);
  EXPECT_TRUE(std::equal(area.begin(), area.end(), link.reply().calibrationArea().begin()));
  EXPECT_EQ(link.reply().page, 9);  // not carried by "C": kept from the "P" reply
  ASSERT_EQ(link.receiveFlashReply(), 0);
  EXPECT_EQ(link.reply().letter, 'N');
  EXPECT_EQ(link.reply().acknowledgedType, 1);
  Bytes rest = framedReply('B', b);
  line.arrive(Bytes(rest.begin() + 2, rest.end()));  // the ring cannot hold it with the others
  ASSERT_EQ(link.receiveFlashReply(), 0);
  EXPECT_EQ(link.reply().letter, 'B');
  EXPECT_EQ(link.reply().bank, 6);
  EXPECT_EQ(link.reply().page, 3);  // kept from the "N" reply
  EXPECT_EQ(line.ring.count(), 0);
  EXPECT_TRUE(messages.lines.empty());
}

TEST_F(ReplyReceiver, failuresNameWhatWasMissingAfterItsWait) {
  Bytes good = ackReply(0, 3, 0, 1);
  Bytes badSum = good;
  badSum.back() ^= 0x01;
  struct Case {
    const char* name;
    Bytes bytes;
    std::string_view text;
    int64_t minMs, maxMs;  // when the failure came, in virtual time: after 11 or 21 ticks
  };
  const Case cases[] = {
      {"nothing at all", {}, kRxTimeout1, 1100, 1100},
      {"a lone S", {'S'}, kRxTimeout1, 1100, 1100},
      {"header only", Bytes(good.begin(), good.begin() + 2), kRxTimeout2, 2100, 2100},
      {"payload cut short", Bytes(good.begin(), good.begin() + 9), kRxTimeout2, 2100, 2100},
      {"no sum", Bytes(good.begin(), good.end() - 2), kRxTimeout3, 2100, 2100},
      {"half a sum", Bytes(good.begin(), good.end() - 1), kRxTimeout3, 2100, 2100},
      {"wrong sum", badSum, kRxCksumFailure, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    test::LoaderLine wire;
    test::RecordedMessages said;
    CommandSender sender{wire, wire};
    FlashLink receiver{sender, wire.ring, wire, wire, said};
    wire.arrive(c.bytes);
    EXPECT_EQ(receiver.receiveFlashReply(), -1);
    ASSERT_EQ(said.lines.size(), 1u);
    EXPECT_EQ(said.lines[0], (test::RecordedMessages::Line{"failure", std::string(c.text)}));
    EXPECT_GE(wire.nowMs(), c.minMs);
    EXPECT_LE(wire.nowMs(), c.maxMs);
    EXPECT_EQ(receiver.reply().letter, 0);  // no good reply yet
  }
}

TEST_F(ReplyReceiver, aStreamingEcmGivesNoReplyStartWithinTwoSeconds) {
  line.stream = test::frameStream(17);
  EXPECT_EQ(link.receiveFlashReply(), -1);
  ASSERT_EQ(messages.texts(), std::vector<std::string>{std::string(kRxStreamingDataFailure)});
  EXPECT_EQ(line.nowMs(), 2100);  // the 21st tick is more than 2 s
}

TEST_F(ReplyReceiver, aReplyBehindStreamedFramesIsFoundWithinTheTwoSeconds) {
  line.stream = test::frameStream(17);
  line.sleepMs(1500);  // 1.5 s of frames wait in the ring
  line.stream.clear();
  line.arrive(ackReply(4, 0, 0, 0));
  ASSERT_EQ(link.receiveFlashReply(), 0);
  EXPECT_EQ(link.reply().acknowledgedType, 4);
}

TEST_F(ReplyReceiver, aBadSumLeavesTheLastGoodReplyCurrent) {
  line.arrive(ackReply(7, 2, 5, 0));
  ASSERT_EQ(link.receiveFlashReply(), 0);
  Bytes bad = ackReply(0, 6, 1, 1);
  bad[bad.size() - 2] ^= 0x10;
  line.arrive(bad);
  EXPECT_EQ(link.receiveFlashReply(), -1);
  EXPECT_EQ(link.reply().letter, 'A');
  EXPECT_EQ(link.reply().acknowledgedType, 7);
  EXPECT_EQ(link.reply().bank, 2);
  EXPECT_EQ(link.reply().page, 5);
  EXPECT_EQ(link.reply().payload[1], 6);  // the buffer holds what was read
}

}  // namespace
}  // namespace arv
