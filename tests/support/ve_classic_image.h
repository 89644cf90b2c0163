#include "support/test_files.h"
// Classic calibration images ("ARV+") for the VE learning tests: VE rows placed at their image
// offsets, every other byte a known pattern, and a valid checksum; plus file helpers.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace arv::test {

constexpr int kClassicImageSize = 16384;

// The byte the fixture puts at every offset that is not a VE cell, signature or header field.
inline uint8_t classicFiller(size_t offset) {
  return static_cast<uint8_t>((offset * 7 + 3) & 0xFF);
}

// The image offset of VE cell (row 1..35, column 1..14) in the table that holds it; rows shared
// by two tables have two offsets, this gives the later table's.
inline size_t classicVeOffset(int row, int column, bool extended) {
  const size_t j = static_cast<size_t>(column - 1);
  if (extended && row >= 31) return 3587 + static_cast<size_t>(row - 31) * 14 + j;
  if (row >= 17) return 253 + static_cast<size_t>(row - 17) * 14 + j;
  return 12 + static_cast<size_t>(row - 1) * 14 + j;
}

// The low table's copy of the 2000 RPM row, and the high table's copy of the 6000 RPM row of a
// 35-row image.
inline size_t classicLow2000Offset(int column) {
  return 12 + 16 * 14 + static_cast<size_t>(column - 1);
}
inline size_t classicHigh6000Offset(int column) {
  return 253 + 14 * 14 + static_cast<size_t>(column - 1);
}

inline uint16_t classicChecksum(const std::vector<uint8_t>& image) {
  uint32_t sum = 0;
  for (size_t k = 8; k < image.size(); ++k) sum += image[k];
  return static_cast<uint16_t>(sum & 0xFFFF);
}

inline uint16_t storedChecksum(const std::vector<uint8_t>& image) {
  return static_cast<uint16_t>(image[6] * 256 + image[7]);
}

inline void setClassicChecksum(std::vector<uint8_t>& image) {
  const uint16_t sum = classicChecksum(image);
  image[6] = static_cast<uint8_t>(sum >> 8);
  image[7] = static_cast<uint8_t>(sum & 0xFF);
}

using VeCellFn = std::function<uint8_t(int row, int column)>;

// A 16384-byte image of `revision` whose VE cells hold ve(row, column). The shared rows' other
// copies hold different values (ve + 1), so a reader that takes the wrong copy shows.
inline std::vector<uint8_t> classicImage(int revision, bool extended, const VeCellFn& ve) {
  std::vector<uint8_t> image(kClassicImageSize);
  for (size_t k = 0; k < image.size(); ++k) image[k] = classicFiller(k);
  image[0] = static_cast<uint8_t>(revision >> 8);
  image[1] = static_cast<uint8_t>(revision & 0xFF);
  image[2] = 'A';
  image[3] = 'R';
  image[4] = 'V';
  image[5] = '+';
  image[9] = extended ? 2 : 1;
  image[10] = extended ? 3 : 0;
  const int rows = extended ? 35 : 32;
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= 14; ++j) image[classicVeOffset(i, j, extended)] = ve(i, j);
  }
  for (int j = 1; j <= 14; ++j) {
    image[classicLow2000Offset(j)] = static_cast<uint8_t>(ve(17, j) + 1);
    if (extended) image[classicHigh6000Offset(j)] = static_cast<uint8_t>(ve(31, j) + 1);
  }
  setClassicChecksum(image);
  return image;
}

// A VE table that differs in every cell: 40 + 3 row + 5 column (up to 215).
inline uint8_t risingVe(int row, int column) {
  return static_cast<uint8_t>(40 + 3 * row + 5 * column);
}

}  // namespace arv::test
