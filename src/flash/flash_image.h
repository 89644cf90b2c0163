// The Flash-edition calibration image: the calibration area of a bank, its 128-byte pages, the
// 16384-byte BIN that "Read Bank" writes with its fill and trailer, and the rule that accepts a
// file for programming.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace arv {

constexpr size_t kCalibrationAreaSize = 4096;
constexpr size_t kFlashPageSize = 128;
constexpr int kFlashPageCount = 32;
constexpr size_t kFlashImageSize = 16384;
constexpr size_t kFlashTrailerOffset = 0x3D00;
constexpr size_t kFlashTrailerSize = 768;
constexpr size_t kFlashFillSize = kFlashTrailerOffset - kCalibrationAreaSize;  // 11520 bytes 0xFF
static_assert(kFlashPageSize * kFlashPageCount == kCalibrationAreaSize);
static_assert(kFlashTrailerOffset + kFlashTrailerSize == kFlashImageSize);

// Offsets 2..5 of a Flash-edition image; Classic images carry "ARV+" there.
constexpr std::string_view kFlashSignature = "ARVF";
constexpr size_t kFlashSignatureOffset = 2;

// Our own words in the trailer block of every image we write.
constexpr std::string_view kTrailerNotice =
    "Calibration read from an ECM bank by the Vantix program";
static_assert(kTrailerNotice.size() == 55);

// The fixed 768-byte block at 0x3D00 of a written image.
std::array<uint8_t, kFlashTrailerSize> flashTrailerBlock();

// The recognition rule: at least 6 bytes, of which bytes 2..5 are "ARVF"; bytes 0 and 1 are not
// looked at.
bool isFlashEditionImage(std::span<const uint8_t> head);

// TooShort: a Flash-edition image whose file ends before the calibration area does.
enum class BinCheck { Accepted, CannotOpen, NotFlashEdition, TooShort };
// The recognition rule and the length of the calibration area, on bytes read from the start
// of a file.
BinCheck checkFlashBin(std::span<const uint8_t> bytes);
// The same applied to a file on disk.
BinCheck checkFlashBinFile(const std::string& path);

// A file to program, looked at before anything is sent: the recognition rule, its size and why
// it could not be opened.
struct FlashBinFile {
  BinCheck check = BinCheck::CannotOpen;
  uint64_t size = 0;
  int error = 0;  // errno when it cannot be opened or is not a regular file

  // Accepted files shorter than the calibration area would leave pages unsent.
  bool programmable() const { return check == BinCheck::Accepted && size >= kCalibrationAreaSize; }
};
FlashBinFile inspectFlashBinFile(const std::string& path);

// Message box texts of the BIN choice.
constexpr std::string_view kCannotOpenBinText = "Can not open BIN File";
constexpr std::string_view kNotFlashBinText = "Not an ARV Flash BIN!";
constexpr std::string_view kShortFlashBinText = "BIN File Too Short";

}  // namespace arv
