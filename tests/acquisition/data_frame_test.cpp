// The frame's checksum and wire layout, and the text of the marker records.
#include "acquisition/data_frame.h"

#include <gtest/gtest.h>

namespace arv {
namespace {

TEST(FrameChecksumTest, startsAt255AndWrapsModulo65536) {
  DataFrame p{};
  // An all-zero payload leaves just the starting value.
  EXPECT_EQ(frameChecksum(p.data()), 0x00FF);
  p.fill(0xFF);
  EXPECT_EQ(frameChecksum(p.data()), 0x10EE);  // (255 + 273 * 255) mod 65536
  p.fill(0);
  p[0] = 1;
  p[272] = 0xFF;
  // Sets the first and last payload bytes to show that both are summed: 255 + 1 + 255 = 511 =
  // 0x01FF.
  EXPECT_EQ(frameChecksum(p.data()), 0x01FF);
}

TEST(FrameChecksumTest, encodedFrameCarriesSyncPayloadAndBigEndianSum) {
  DataFrame p{};
  for (int i = 0; i < kPayloadSize; ++i) p[i] = static_cast<uint8_t>(i);
  auto wire = encodeFrame(p.data());
  EXPECT_EQ(wire[0], 0x55);
  EXPECT_EQ(wire[1], 0xAA);
  EXPECT_EQ(wire[2], 0);
  // Payload byte i travels at wire offset i + 2, so the last one, 272, lands at 274, directly
  // before the checksum.
  EXPECT_EQ(wire[274], p[272]);
  // 255 + sum(i & 0xFF for i < 273) = 255 + 32640 + (0 + ... + 16) = 33031 = 0x8107
  EXPECT_EQ(wire[275], 0x81);
  EXPECT_EQ(wire[276], 0x07);
}

TEST(FrameChecksumTest, payloadWordIsBigEndian) {
  DataFrame p{};
  p[24] = 0x10;
  p[25] = 0x02;
  EXPECT_EQ(payloadWord(p.data(), 24), 0x1002);
}

TEST(MarkerTextTest, recordsHaveTheirFixedLengths) {
  LocalTime t{2024, 3, 9, 14, 5, 7};
  EXPECT_EQ(formatTimeMarker(t), "TIME: 03/09/2024 - 14:05:07");
  EXPECT_EQ(formatTimeMarker(t).size(), static_cast<size_t>(kTimeMarkerLength));
  EXPECT_EQ(formatMarkRecord(7, t), "MARK007TIME: 03/09/2024 - 14:05:07");
  // Three digits is a minimum width: 7 is padded to 007, while 1000 keeps its four digits and
  // makes the record one character longer.
  EXPECT_EQ(formatMarkRecord(1000, t).substr(0, 8), "MARK1000");
}

}  // namespace
}  // namespace arv
