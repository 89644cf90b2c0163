// Reading and writing the VE rows of Classic calibration images.
#include "velearn/classic_bin.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <string_view>
#include <vector>

#include "platform/error_text.h"
#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/regular_open.h"
#include "velearn/ve_learn_held.h"
#include "velearn/ve_smoothing.h"

namespace arv {
namespace {

constexpr int kLowTableLastRow = 17;  // the 2000 RPM row ends the low table
constexpr int kHighTableFirstRow = 17;
constexpr int kTopTableFirstRow = 31;  // the 6000 RPM row starts the top table

// Reads rows `row`..lastRow of 14 bytes each into grid, leaving `row` at the row where the end
// of the file was met (or lastRow + 1). False once the file has ended.
bool readRows(std::FILE* f, VeGrid& grid, int& row, int lastRow) {
  for (; row <= lastRow; ++row) {
    for (int j = 1; j <= kVeMapColumns; ++j) {
      const int c = std::fgetc(f);
      if (c == EOF) return false;
      grid[row][j] = static_cast<uint32_t>(c);
    }
  }
  return true;
}

using Image = std::vector<uint8_t>;

// The whole of a regular file of at most kBinLargestImage + 1 bytes; false with the reason.
bool readImage(const std::string& path, Image& bytes, int& error, std::string& reason) {
  const OpenedFile opened = openForReading(path);
  if (!opened.ok()) {
    error = opened.error;
    reason = opened.reason;
    return false;
  }
  bytes.assign(static_cast<size_t>(kBinLargestImage) + 1, 0);
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = ::read(opened.fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      error = n < 0 ? errno : 0;
      if (n == 0) break;
      reason = errorText(error);
      ::close(opened.fd);
      return false;
    }
    got += static_cast<size_t>(n);
  }
  ::close(opened.fd);
  bytes.resize(got);
  return true;
}

unsigned imageChecksum(const Image& bytes) {
  unsigned sum = 0;
  for (size_t k = kBinChecksumFrom; k < bytes.size(); ++k) sum = (sum + bytes[k]) & 0xFFFF;
  return sum;
}

void putWord(Image& bytes, long at, unsigned value) {
  bytes[static_cast<size_t>(at)] = static_cast<uint8_t>((value >> 8) & 0xFF);
  bytes[static_cast<size_t>(at) + 1] = static_cast<uint8_t>(value & 0xFF);
}

void putRows(Image& bytes, long at, const VeGrid& grid, int firstRow, int lastRow) {
  for (int i = firstRow; i <= lastRow; ++i) {
    for (int j = 1; j <= kVeMapColumns; ++j) {
      bytes[static_cast<size_t>(at++)] = static_cast<uint8_t>(grid[i][j] & 0xFF);
    }
  }
}

// A new image starts as the source's first 16384 bytes, padded with 0xFF; an existing one is
// kept as it is.
bool baseImage(const std::string& sourcePath, const std::string& newPath, Image& bytes,
               std::string& reason) {
  int error = 0;
  if (::access(newPath.c_str(), F_OK) == 0) return readImage(newPath, bytes, error, reason);
  if (!readImage(sourcePath, bytes, error, reason)) return false;
  bytes.resize(kBinImageSize, kBinFill);
  return true;
}

void putTables(Image& bytes, const VeGrid& learned, bool extended, int revision) {
  // Positions past the end of an existing image read as zero, as a seek past the end would.
  const long end = extended ? kBinTopMarkerOffset + 1 : kBinStandardEnd;
  if (bytes.size() < static_cast<size_t>(end)) bytes.resize(static_cast<size_t>(end), 0);
  putWord(bytes, kBinRevisionOffset, static_cast<unsigned>(revision + 1));
  putRows(bytes, kBinLowVeOffset, learned, 1, kLowTableLastRow);
  putRows(bytes, kBinHighVeOffset, learned, kHighTableFirstRow,
          extended ? kTopTableFirstRow : kVeRowsStandard);
  if (extended) {
    putRows(bytes, kBinTopVeOffset, learned, kTopTableFirstRow, kVeRowsExtended);
    bytes[static_cast<size_t>(kBinTopMarkerOffset)] = kBinTopMarker;
  }
  putWord(bytes, kBinChecksumOffset, imageChecksum(bytes));
}

int writeImage(const VeGrid& learned, bool extended, const std::string& sourcePath,
               const std::string& newPath, int revision, std::string& reason) {
  Image bytes;
  if (!baseImage(sourcePath, newPath, bytes, reason)) return -1;
  putTables(bytes, learned, extended, revision);
  const ReplaceResult replaced = replaceFile(
      newPath, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  reason = replaced.reason;
  return replaced.ok() ? 0 : -1;
}

ClassicBinCheck refused(int revision, const char* text) {
  ClassicBinCheck check;
  check.revision = revision;
  check.text = text;
  check.caption = kNotClassicBinCaption;
  return check;
}

}  // namespace

ClassicBinCheck checkClassicBin(const std::string& path) {
  ClassicBinCheck check;
  Image bytes;
  if (!readImage(path, bytes, check.error, check.reason)) return check;
  const bool signed_ =
      bytes.size() >= 6 && std::equal(bytes.begin() + kBinSignatureOffset,
                                      bytes.begin() + kBinSignatureOffset + 4, kClassicSignature);
  if (!signed_ || bytes.size() > static_cast<size_t>(kBinLargestImage)) {
    return refused(-2, kNotClassicBinText);
  }
  const bool extended = bytes.size() > static_cast<size_t>(kBinFormatOffset + 1) &&
                        bytes[kBinFormatOffset] >= 2 && bytes[kBinFormatOffset + 1] >= 2;
  if (bytes.size() < static_cast<size_t>(extended ? kBinExtendedEnd : kBinStandardEnd)) {
    return refused(-3, kShortClassicBinText);
  }
  if (bytes[kBinChecksumOffset] * 256u + bytes[kBinChecksumOffset + 1] != imageChecksum(bytes)) {
    return refused(-4, kBadChecksumText);
  }
  check.revision = bytes[0] * 256 + bytes[1];
  return check;
}

std::string newImageProblem(const std::string& sourcePath, const std::string& newPath) {
  if (sameFile(sourcePath, newPath)) return "it is the BIN the table is learned from";
  if (::access(newPath.c_str(), F_OK) != 0) return {};
  const ClassicBinCheck check = checkClassicBin(newPath);
  if (check.ok()) return {};
  return "it exists and is not a sound ARV Classic BIN (" + check.problem() + ")";
}

int readBinVe(VeLearnState& state, const std::string& path, const std::function<void()>& repaint) {
  UniqueFile file = fopenForReading(path);
  if (!file) return -1;
  std::FILE* f = file.get();
  VeGrid original;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    original = state.originalVe;
  }
  if (std::fseek(f, kBinFormatOffset, SEEK_SET) != 0) return -1;
  const int formatA = std::fgetc(f);
  const int formatB = std::fgetc(f);
  if (std::fseek(f, kBinLowVeOffset, SEEK_SET) != 0) return -1;
  // The 2000 RPM row is in both tables; the high table's copy is the one read.
  int row = 1;
  if (readRows(f, original, row, kLowTableLastRow - 1)) {
    if (std::fseek(f, kBinHighVeOffset, SEEK_SET) != 0) return -1;
    readRows(f, original, row, kVeRowsStandard);
  }
  // The RPM axis ends on the row before the one where reading stopped (row 32 when complete).
  const int topRow = row - 1;
  const bool extended = formatA >= 2 && formatB >= 2;
  if (extended) {
    // The top table starts again at the 6000 RPM row, which it holds as well.
    if (std::fseek(f, kBinTopVeOffset, SEEK_SET) != 0) return -1;
    int topTableRow = row - 2 < 1 ? 1 : row - 2;
    readRows(f, original, topTableRow, kVeRowsExtended);
  }
  if (!file.close()) return -1;

  {
    std::lock_guard<std::mutex> lock(state.mutex);
    // A shorter image read before must not leave its axis mark behind.
    velearn_held::resetAxes(state);
    for (int i = 1; i <= kVeRowsExtended; ++i) {
      for (int j = 1; j <= kVeMapColumns; ++j) state.originalVe[i][j] = original[i][j];
    }
    if (topRow >= 1) {
      const uint32_t topRpm = extended ? kVeTopRpmExtended : kVeTopRpmStandard;
      for (VeGrid* grid : {&state.originalVe, &state.learnedVe, &state.veCorrection}) {
        (*grid)[topRow][0] = topRpm;
      }
    }
    state.extendedRpmTable = extended;
  }
  if (repaint) repaint();
  return 0;
}

BinVeWrite writeBinVe(VeLearnState& state, const std::string& sourcePath,
                      const std::string& newPath, int revision) {
  BinVeWrite result;
  VeGrid learned;
  bool extended = false;
  int smoothError = 0;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    extended = state.extendedRpmTable;
    if (state.settings.smoothFac > 0) {
      smoothError = smoothLearnedVe(state.learnedVe, extended, state.settings.smoothFac);
    }
    learned = state.learnedVe;
  }
  if (smoothError > 0) {
    char caption[48];
    std::snprintf(caption, sizeof caption, kSmootherErrorCaptionFormat, smoothError);
    result.smootherError = smoothError;
    result.text = kSmootherErrorText;
    result.caption = caption;
  }
  result.status = writeImage(learned, extended, sourcePath, newPath, revision, result.reason);
  return result;
}

}  // namespace arv
