// The Flash-edition recognition rule and the trailer block of written images.
#include "flash/flash_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace arv {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes bytesOf(std::string_view s) { return Bytes(s.begin(), s.end()); }

TEST(FlashImageRecognition, onlyArvfAtBytesTwoToFiveIsAccepted) {
  struct Case {
    Bytes head;
    bool accepted;
  };
  // The literals are split because a hex escape takes in every hex digit that follows: written in
  // one piece, the "A" of the signature would become part of \x02.
  const Case cases[] = {
      {bytesOf("\x01\x02"
               "ARVF"),
       true},
      {bytesOf("xyARVF and more"), true},
      {bytesOf("\x01\x02"
               "ARV+"),
       false},                           // a Classic image
      {bytesOf("ARVF\x00\x00"), false},  // the signature must not start at byte 0
      {bytesOf("\x01\x02"
               "ARV"),
       false},  // 5 bytes are too short
      {bytesOf("\x01\x02"
               "arvf"),
       false},
      {{}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(isFlashEditionImage(c.head), c.accepted) << std::string(c.head.begin(), c.head.end());
  }
}

TEST(FlashImageRecognition, aFileIsCheckedByItsSignatureAndItsCalibrationArea) {
  test::ScratchFolder scratch;
  const std::string path = scratch.path("image.bin");
  struct Case {
    std::string_view signature;
    size_t size;
    BinCheck check;
  };
  const Case cases[] = {
      {"ARVF", kFlashImageSize, BinCheck::Accepted},
      {"ARVF", kCalibrationAreaSize, BinCheck::Accepted},
      {"ARVF", kCalibrationAreaSize - 1, BinCheck::TooShort},
      {"ARVF", 100, BinCheck::TooShort},
      {"ARVF", 6, BinCheck::TooShort},
      {"ARV+", kFlashImageSize, BinCheck::NotFlashEdition},
      {"ARV+", 100, BinCheck::NotFlashEdition},
      {"ARVF", 5, BinCheck::NotFlashEdition},
  };
  for (const Case& c : cases) {
    std::string content(std::max<size_t>(c.size, 6), '\xff');
    content.replace(2, 4, c.signature);
    content.resize(c.size);
    test::writeTextFile(path, content);
    EXPECT_EQ(checkFlashBinFile(path), c.check) << c.signature << " " << c.size;
  }
  std::remove(path.c_str());
  EXPECT_EQ(checkFlashBinFile(path), BinCheck::CannotOpen);
}

TEST(FlashImageTrailer, theBlockHasItsFixedLayout) {
  auto block = flashTrailerBlock();
  // Half-open, from included and to excluded. The ranges below follow each other without a gap
  // from 0 to 768, so a byte that moves breaks at least one of them.
  auto range = [&block](size_t from, size_t to) {
    return Bytes(block.begin() + from, block.begin() + to);
  };
  EXPECT_EQ(range(0, 96), Bytes(96, 0xFF));
  EXPECT_EQ(range(96, 263), Bytes(167, 0x00));
  EXPECT_EQ(block[263], 0x16);
  EXPECT_EQ(range(264, 512), Bytes(248, 0x00));
  EXPECT_EQ(range(512, 528), Bytes(16, 0xFF));
  EXPECT_EQ(range(528, 544), bytesOf("    ARV Flash   "));
  EXPECT_EQ(range(544, 624), Bytes(80, 0xFF));
  // The comparison includes the length: the notice has to be exactly 679 - 624 = 55 characters, or
  // the fill after it would start elsewhere.
  EXPECT_EQ(range(624, 679), bytesOf(kTrailerNotice));
  EXPECT_EQ(range(679, 768), Bytes(89, 0xFF));
}

}  // namespace
}  // namespace arv
