// The simulator's flash loader: its options, its banks, its answers and faults, and a whole
// program-and-read run of the real flash sequences against it in memory.
#include "sim/flash_loader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "flash/bank_sequences.h"
#include "flash/flash_reply.h"
#include "flash/loader_messages.h"
#include "sim/packet_parser.h"
#include "support/flash_loader_line.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace arv::sim {
namespace {

using Bytes = std::vector<uint8_t>;

// Builds the packet as the parser would deliver it, so the loader can be tested without framing or
// a checksum on the message.
ReceivedPacket message(int type, const LoaderData& data) {
  return ReceivedPacket{kSPacketLead, static_cast<uint8_t>(type), Bytes(data.begin(), data.end())};
}

LoaderBanks generated() {
  LoaderBanks banks;
  for (int b = 0; b < kLoaderBanks; ++b) banks.push_back(generatedBank(b));
  return banks;
}

// A reply is a lead byte, a type byte, the data and a checksum of two bytes, high byte first. For
// the 16-byte info reply that means 12 data bytes at 2 to 13 and the sum at 14 and 15. The reply
// must have at least 4 bytes, so callers deal with an empty one first.
bool sumIsGood(const Bytes& reply) {
  size_t n = reply.size();
  return replyChecksum(reply[1], reply.data() + 2, static_cast<int>(n - 4)) ==
         (reply[n - 2] << 8 | reply[n - 1]);
}

// Repeating matters as much as differing: the tests below call generatedBank() again to learn what
// an untouched bank should hold.
TEST(FlashLoaderBanks, generatedBanksAreFlashImagesThatDifferAndRepeat) {
  for (int b = 0; b < kLoaderBanks; ++b) {
    BankArea area = generatedBank(b);
    EXPECT_TRUE(isFlashEditionImage(area)) << b;
    EXPECT_EQ(area, generatedBank(b));
    if (b > 0) {
      EXPECT_NE(area, generatedBank(b - 1));
    }
  }
}

TEST(FlashLoaderBanks, aBanksFileMustHoldExactlyEightBanks) {
  test::ScratchFolder scratch;
  const std::string path = scratch.path("banks.bin");
  auto write = [&](size_t size) {
    Bytes content(size);
    // The bank number is added to the low byte of the offset, so banks read in the wrong order
    // would show. Bank 7 starts at 28672, giving 7 + 0; byte 5 of bank 1 is offset 4101, giving 1
    // + 5 = 6.
    for (size_t i = 0; i < size; ++i) content[i] = static_cast<uint8_t>(i / 4096 + i);
    test::writeByteFile(path, content);
  };
  std::string error;
  write(32768);
  auto banks = loadBanks(path, error);
  ASSERT_TRUE(banks);
  EXPECT_EQ((*banks)[7][0], 7);
  EXPECT_EQ((*banks)[1][5], 6);
  // One byte short, one byte over and empty, around the 8 * 4096 = 32768 bytes that are accepted.
  for (size_t size : {32767u, 32769u, 0u}) {
    write(size);
    EXPECT_FALSE(loadBanks(path, error)) << size;
    EXPECT_NE(error.find("8 banks of 4096 bytes"), std::string::npos);
  }
  std::remove(path.c_str());
  EXPECT_FALSE(loadBanks(path, error));
  EXPECT_EQ(error, "cannot read " + path + ": No such file or directory");
}

TEST(FlashLoaderAnswers, infoPagesReadAndStopAreAnsweredFromTheBanks) {
  int left = 0;
  // The last argument is called when the loader is left; counting the calls shows below that only
  // the stop message does it.
  FlashLoader loader({}, generated(), nullptr, [&left] { ++left; });
  Bytes info = loader.answer(message(0, slInfoData(6, {1, 7, 1, 25})));
  ASSERT_EQ(info.size(), 16u);
  EXPECT_EQ(Bytes(info.begin(), info.begin() + 7), (Bytes{'S', 'A', 0, 6, 0, 0, 7}));
  EXPECT_TRUE(sumIsGood(info));

  Bytes page(128, 0xC3);
  // The page message names no bank: the page goes to the one from the last info message, here 6.
  // Page 30 covers bytes 3840 to 3967, so byte 0 must still be as generated.
  Bytes ack = loader.answer(message(7, slPgmPageData(30, page.data())));
  EXPECT_EQ(Bytes(ack.begin(), ack.begin() + 5), (Bytes{'S', 'A', 7, 6, 30}));
  EXPECT_EQ(Bytes(loader.bank(6).begin() + 30 * 128, loader.bank(6).begin() + 31 * 128), page);
  EXPECT_EQ(loader.bank(6)[0], generatedBank(6)[0]);

  Bytes cal = loader.answer(message(1, slRequestCalData(6)));
  // Lead, type and bank number, then the 4096 bytes of the bank, then two checksum bytes: 3 + 4096
  // + 2 = 4101.
  ASSERT_EQ(cal.size(), 4101u);
  EXPECT_EQ(cal[1], 'C');
  EXPECT_EQ(cal[2], 6);
  EXPECT_TRUE(std::equal(loader.bank(6).begin(), loader.bank(6).end(), cal.begin() + 3));
  EXPECT_TRUE(sumIsGood(cal));

  EXPECT_EQ(left, 0);
  Bytes stop = loader.answer(message(4, slStopData()));
  EXPECT_EQ(Bytes(stop.begin(), stop.begin() + 3), (Bytes{'S', 'A', 4}));
  EXPECT_EQ(left, 1);
  // After the stop a page has no bank to go to until the next TxSlInfo.
  EXPECT_EQ(loader.answer(message(7, slPgmPageData(0, page.data())))[1], 'N');
}

TEST(FlashLoaderAnswers, faultOptionsBendEveryAnswer) {
  Bytes page(128, 1);
  struct Case {
    const char* name;
    LoaderOptions options;
  };
  // Each set of options switches on a single fault, so a changed answer can be put down to that
  // fault alone.
  LoaderOptions nak, silent, badSum, corrupt, streaming;
  nak.nak = true;
  silent.silent = true;
  badSum.badChecksum = true;
  corrupt.corruptReadback = true;
  streaming.streamInLoader = true;
  for (const Case& c : {Case{"nak", nak}, Case{"silent", silent}, Case{"bad sum", badSum},
                        Case{"corrupt", corrupt}, Case{"streaming", streaming}}) {
    SCOPED_TRACE(c.name);
    int left = 0;
    FlashLoader loader(c.options, generated(), nullptr, [&left] { ++left; });
    Bytes info = loader.answer(message(0, slInfoData(2, kDefaultLoaderParameters)));
    Bytes cal = loader.answer(message(1, slRequestCalData(2)));
    Bytes stop = loader.answer(message(4, slStopData()));
    // Neither of these two answers at all, and a stop does not make them leave. The continue is
    // needed because the checks below index into the replies.
    if (c.options.silent || c.options.streamInLoader) {
      EXPECT_TRUE(info.empty() && cal.empty() && stop.empty());
      EXPECT_EQ(left, 0);
      continue;
    }
    EXPECT_EQ(sumIsGood(info), !c.options.badChecksum);
    EXPECT_EQ(sumIsGood(stop), !c.options.badChecksum);
    // A refusal is still a well-formed reply with a good checksum; only its type byte differs. A
    // refused stop does not leave the loader either.
    EXPECT_EQ(info[1], c.options.nak ? 'N' : 'A');
    EXPECT_EQ(cal[1], c.options.nak ? 'N' : 'C');
    EXPECT_EQ(left, c.options.nak ? 0 : 1);
    if (c.options.corruptReadback) {
      BankArea bank = generatedBank(2);
      int differing = 0;
      for (size_t i = 0; i < bank.size(); ++i) differing += cal[3 + i] != bank[i];
      EXPECT_EQ(differing, 1);
      EXPECT_TRUE(sumIsGood(cal));  // a good reply with wrong data: only the verify sees it
    }
  }
}

// The real flash sequences against this loader, with the messages framed and parsed as on the
// wire.
TEST(FlashLoaderAnswers, aProgramAndReadRunAgreesWithTheFlashSequences) {
  test::LoaderLink wire;
  test::LoaderLine& line = wire.line;
  FlashLoader loader({}, generated(), nullptr, nullptr);
  PacketParser parser;
  // Plays the far end of the line: whatever the flash sequences send is parsed, and the replies to
  // all messages completed by it go back together. Packets with another lead byte get no reply.
  line.answer = [&](const Bytes& packet) {
    Bytes replies;
    parser.feed(packet.data(), packet.size(), 0, [&](const ReceivedPacket& p) {
      if (p.lead != kSPacketLead) return;
      Bytes r = loader.answer(p);
      replies.insert(replies.end(), r.begin(), r.end());
    });
    return replies;
  };
  const test::RecordedMessages& messages = wire.messages;
  FlashLink& link = wire.link;
  FlashJob job;
  job.bank = 4;

  test::ScratchFolder scratch;
  const std::string image = scratch.path("image.bin");
  const std::string read = scratch.path("read.bin");
  Bytes content(kFlashImageSize, 0x77);
  // Mixing in the high byte makes the pages differ, so a page written to the wrong place is
  // noticed: offsets 0 and 256 hold 0 and 1, where the low byte alone would give 0 for both.
  for (size_t i = 0; i < kCalibrationAreaSize; ++i) content[i] = static_cast<uint8_t>(i ^ (i >> 8));
  // Has to follow the pattern, which would otherwise overwrite the signature.
  std::copy(kFlashSignature.begin(), kFlashSignature.end(), content.begin() + 2);
  test::writeByteFile(image, content);

  ASSERT_EQ(programBank(link, job, image), 0) << messages.texts().back();
  EXPECT_TRUE(std::equal(loader.bank(4).begin(), loader.bank(4).end(), content.begin()));
  // A neighbouring bank must be as generated, so programming bank 4 did not spill into it.
  EXPECT_EQ(loader.bank(3), generatedBank(3));
  ASSERT_EQ(readBank(link, job, read), 0);
  const Bytes back = test::readByteFile(read);
  ASSERT_EQ(back.size(), kFlashImageSize);
  // Compares only the calibration area, the part that the bank in the loader holds; the rest of
  // the file is checked for its size alone.
  EXPECT_TRUE(std::equal(content.begin(), content.begin() + kCalibrationAreaSize, back.begin()));
  // The parser met no damaged packet, so the run did not succeed merely by sending messages again.
  EXPECT_EQ(parser.badPackets(), 0);
}

}  // namespace
}  // namespace arv::sim
