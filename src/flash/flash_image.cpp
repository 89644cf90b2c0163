// Trailer block layout and the Flash-edition recognition rule.
#include "flash/flash_image.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/regular_open.h"

namespace arv {

// Builds the fixed trailer block and decides whether a BIN can be programmed. The signature test
// is shared by all the checks; the length is judged only after it passes. checkFlashBinFile
// measures length by the bytes it could read, while inspectFlashBinFile takes it from the file's
// status and also reports an error number.
std::array<uint8_t, kFlashTrailerSize> flashTrailerBlock() {
  // Starts uninitialised, so the pieces below must cover all 768 bytes without a gap: for example,
  // the 55-byte notice at 624 ends where the fill at 679 begins, and 679 + 89 = 768.
  std::array<uint8_t, kFlashTrailerSize> block;
  auto fill = [&block](size_t from, size_t count, uint8_t value) {
    std::fill_n(block.begin() + static_cast<long>(from), count, value);
  };
  auto text = [&block](size_t from, std::string_view s) {
    std::copy(s.begin(), s.end(), block.begin() + static_cast<long>(from));
  };
  fill(0, 96, 0xFF);
  fill(96, 167, 0x00);
  block[263] = 0x16;
  fill(264, 248, 0x00);
  fill(512, 16, 0xFF);
  text(528, "    ARV Flash   ");
  fill(544, 80, 0xFF);
  text(624, kTrailerNotice);
  fill(679, 89, 0xFF);
  return block;
}

bool isFlashEditionImage(std::span<const uint8_t> head) {
  if (head.size() < kFlashSignatureOffset + kFlashSignature.size()) return false;
  return std::equal(kFlashSignature.begin(), kFlashSignature.end(),
                    head.begin() + kFlashSignatureOffset);
}

BinCheck checkFlashBin(std::span<const uint8_t> bytes) {
  // The signature goes first, so a 4-byte file is NotFlashEdition, while a signed one of 4095
  // bytes is TooShort.
  if (!isFlashEditionImage(bytes)) return BinCheck::NotFlashEdition;
  return bytes.size() < kCalibrationAreaSize ? BinCheck::TooShort : BinCheck::Accepted;
}

BinCheck checkFlashBinFile(const std::string& path) {
  const UniqueFile f = fopenForReading(path);
  if (!f) return BinCheck::CannotOpen;
  std::array<uint8_t, kCalibrationAreaSize> head{};
  const size_t got = std::fread(head.data(), 1, head.size(), f.get());
  return checkFlashBin(std::span<const uint8_t>(head.data(), got));
}

FlashBinFile inspectFlashBinFile(const std::string& path) {
  FlashBinFile file;
  const UniqueFile f = fopenForReading(path);
  if (!f) {
    // Read before any other call can overwrite errno; `check` keeps its CannotOpen default.
    file.error = errno;
    return file;
  }
  struct stat st {};
  if (::fstat(::fileno(f.get()), &st) != 0 || !S_ISREG(st.st_mode)) {
    // If fstat itself fails, the zeroed mode is no directory and the error becomes EINVAL.
    file.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    return file;
  }
  file.size = static_cast<uint64_t>(st.st_size);
  // Six bytes reach the end of the signature; the length comes from `file.size`.
  std::array<uint8_t, 6> head{};
  const size_t got = std::fread(head.data(), 1, head.size(), f.get());
  if (!isFlashEditionImage(std::span<const uint8_t>(head.data(), got))) {
    file.check = BinCheck::NotFlashEdition;
  } else {
    file.check = file.size < kCalibrationAreaSize ? BinCheck::TooShort : BinCheck::Accepted;
  }
  return file;
}

}  // namespace arv
