// The loader messages on the wire and what each flash step accepts as its reply.
#include "flash/flash_steps.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "flash/flash_link.h"
#include "support/flash_loader_line.h"

namespace arv {
namespace {

using test::ackReply;
using test::Bytes;

// Tests the single steps of the link without the sequences around them. Each test sets the reply,
// calls one step and looks at its result, the packets sent, the virtual clock and the message
// lines.
class FlashSteps : public ::testing::Test, protected test::LoaderLink {
 protected:
  FlashJob job;

  void answerWith(const Bytes& reply) {
    // Holds its own copy of the reply, as the lambda outlives this call. Packets that do not start
    // with "S" get an empty answer, which is silence.
    line.answer = [reply](const Bytes& packet) { return packet[0] == 'S' ? reply : Bytes{}; };
  }
};

TEST_F(FlashSteps, slInfoForBank3IsTheDocumentedMessage) {
  job.bank = 3;
  answerWith(ackReply(0, 3, 0, 1));
  ASSERT_EQ(link.sendSlInfo(job), 0);
  ASSERT_EQ(line.sent.size(), 1u);
  // Two header bytes and 129 data bytes, with 0x20 in each place the head does not overwrite.
  Bytes expected(2 + 129, 0x20);
  // The header "S" and type 0, then six data bytes: 0x20, the bank, and the four loader
  // parameters, the last of them 0x19 = 25.
  const uint8_t head[] = {0x53, 0x00, 0x20, 0x03, 0x01, 0x01, 0x01, 0x19};
  std::copy(std::begin(head), std::end(head), expected.begin());
  // The sum covers the header too and goes out high byte first: the eight head bytes add up to 146
  // and the 123 padding bytes to 3936, together 4082 = 0x0FF2.
  expected.push_back(0x0F);
  expected.push_back(0xF2);
  EXPECT_EQ(line.sent[0].bytes, expected);
}

TEST_F(FlashSteps, parameterByte5IsRaisedToAtLeast15UnlessZero) {
  const std::pair<int, int> cases[] = {{0, 0},   {1, 15},  {14, 15},  {15, 15},
                                       {16, 16}, {25, 25}, {255, 255}};
  for (auto [given, sent] : cases) {
    EXPECT_EQ(loaderParameter5(static_cast<uint8_t>(given)), sent) << given;
    job.loaderParameters = {1, 1, 1, static_cast<uint8_t>(given)};
    // The fourth loader parameter lands in data byte 5. Checking it here as well shows that the
    // message builder applies the minimum and does not copy the given value.
    EXPECT_EQ(slInfoData(0, job.loaderParameters)[5], sent) << given;
  }
}

TEST_F(FlashSteps, pageRequestAndStopMessagesCarryTheirData) {
  Bytes page(128);
  // Wraps to 0 at i = 56, as 200 + 56 = 256. All 128 values differ, so a shifted or swapped byte
  // would be noticed.
  for (size_t i = 0; i < page.size(); ++i) page[i] = static_cast<uint8_t>(200 + i);
  LoaderData p = slPgmPageData(31, page.data());
  EXPECT_EQ(p[0], 31);
  EXPECT_EQ(Bytes(p.begin() + 1, p.end()), page);

  LoaderData r = slRequestCalData(6);
  EXPECT_EQ(r[0], 6);
  EXPECT_EQ(Bytes(r.begin() + 1, r.end()), Bytes(128, 0x20));
  LoaderData stop = slStopData();
  EXPECT_EQ(Bytes(stop.begin(), stop.end()), Bytes(129, 0x20));
}

TEST_F(FlashSteps, eachLoaderStepAcceptsOnlyItsOwnReply) {
  job.bank = 2;
  job.page = 5;
  Bytes page(128, 0xAB);
  Bytes area(kCalibrationAreaSize, 0x5A);
  struct Case {
    const char* name;
    std::function<int()> step;
    Bytes reply;
    int result;
  };
  // The arguments of ackReply are type, bank, page and echo, with "N" added for a refusal. Each
  // failing case changes one thing against the accepted reply, apart from the calibration request
  // answered by an acknowledge, where the kind of reply is wrong.
  const Case cases[] = {
      {"info acknowledged", [&] { return link.sendSlInfo(job); }, ackReply(0, 2, 0, 1), 0},
      {"info refused", [&] { return link.sendSlInfo(job); }, ackReply(0, 2, 0, 1, 'N'), -1},
      {"info echo differs", [&] { return link.sendSlInfo(job); }, ackReply(0, 2, 0, 2), -1},
      {"info for another type", [&] { return link.sendSlInfo(job); }, ackReply(7, 2, 0, 1), -1},
      {"page acknowledged", [&] { return link.sendSlPgmPage(job, page.data()); },
       ackReply(7, 2, 5, 0), 0},
      {"page of another bank", [&] { return link.sendSlPgmPage(job, page.data()); },
       ackReply(7, 1, 5, 0), -1},
      {"another page", [&] { return link.sendSlPgmPage(job, page.data()); }, ackReply(7, 2, 4, 0),
       -1},
      {"page refused", [&] { return link.sendSlPgmPage(job, page.data()); },
       ackReply(7, 2, 5, 0, 'N'), -1},
      {"calibration of the bank", [&] { return link.sendSlRequestCal(job); },
       test::calReply(2, area), 0},
      {"calibration of another bank", [&] { return link.sendSlRequestCal(job); },
       test::calReply(3, area), -1},
      {"calibration answered by an acknowledge", [&] { return link.sendSlRequestCal(job); },
       ackReply(1, 2, 0, 0), -1},
      {"stop acknowledged", [&] { return link.sendSlStop(true); }, ackReply(4, 0, 0, 0), 0},
      {"stop refused", [&] { return link.sendSlStop(true); }, ackReply(4, 0, 0, 0, 'N'), -1},
      {"stop for another type", [&] { return link.sendSlStop(true); }, ackReply(0, 0, 0, 1), -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    answerWith(c.reply);
    EXPECT_EQ(c.step(), c.result);
    // A rejected reply is still taken from the ring completely; left-over bytes would be read as
    // the start of the next case's reply.
    EXPECT_EQ(line.ring.count(), 0);
  }
  EXPECT_TRUE(messages.lines.empty());  // a received but unwanted reply is no receiver failure
}

TEST_F(FlashSteps, stopWithoutWaitingOnlySends) {
  EXPECT_EQ(link.sendSlStop(false), 0);
  // Command 104 sends the same stop message and does not wait either, hence the two equal packets.
  EXPECT_EQ(commands.dispatch(104, 0), 0);
  EXPECT_EQ(line.packetNames(), (std::vector<std::string>{"S 4", "S 4"}));
  // The virtual clock has not moved, so neither call waited although nobody answers.
  EXPECT_EQ(line.nowMs(), 0);
  EXPECT_TRUE(messages.lines.empty());
}

TEST_F(FlashSteps, aWaitingStopReportsTheReceiverFailure) {
  EXPECT_EQ(link.sendSlStop(true), -1);
  // The step adds no line of its own here; "TxSlStop Failed" comes from the sequences that call
  // it.
  EXPECT_EQ(messages.texts(), std::vector<std::string>{std::string(kRxTimeout1)});
}

TEST(FlashLinkHook, theCommandLayersStopWaitsThroughTheLinkOnlyWhileItExists) {
  test::LoaderLine line;
  test::RecordedMessages messages;
  // Declared outside the inner block, so that it outlives the link and can be asked again once the
  // link is gone.
  CommandSender commands{line, line};
  {
    FlashLink link{commands, line.ring, line, line, messages};
    line.answer = [](const Bytes&) { return ackReply(4, 0, 0, 0); };
    EXPECT_EQ(commands.stopRequest(true), 0);
    // The acknowledge is found in the link's reply, which shows that the wait went through the
    // link's receiver.
    EXPECT_EQ(link.reply().acknowledgedType, 4);
  }
  EXPECT_FALSE(commands.loaderReplyReceiver);
  EXPECT_EQ(commands.stopRequest(true), -1);  // no receiver: fails rather than calling a dead one
}

TEST_F(FlashSteps, aRefusedHandOverFailsWithoutWaiting) {
  line.refuse = true;
  // Waiting for a reply that does not come would take 1100 ms of virtual time, so the clock check
  // below would reveal a wait in any of the three calls.
  EXPECT_EQ(link.sendSlInfo(job), -1);
  EXPECT_EQ(link.sendSlStop(true), -1);
  EXPECT_EQ(link.sendMsXmit(), -1);
  EXPECT_EQ(line.nowMs(), 60);  // only the pause of the stream stop
  EXPECT_TRUE(messages.lines.empty());
}

}  // namespace
}  // namespace arv
