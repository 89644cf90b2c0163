// Reading and writing the VE rows of Classic calibration images.
#include "velearn/classic_bin.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "velearn/ve_learn_held.h"
#include "velearn/ve_smoothing.h"

namespace arv {
namespace {

constexpr int kLowTableLastRow = 17;  // the 2000 RPM row ends the low table
constexpr int kHighTableFirstRow = 17;
constexpr int kTopTableFirstRow = 31;  // the 6000 RPM row starts the top table

// Closes the file and gives -1: every failure path of the image operations.
int closeAndFail(std::FILE* f) {
  std::fclose(f);
  return -1;
}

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

// A failed byte write ends the row loop; the caller goes on with its next step.
void writeRows(std::FILE* f, const VeGrid& grid, int firstRow, int lastRow) {
  for (int i = firstRow; i <= lastRow; ++i) {
    for (int j = 1; j <= kVeMapColumns; ++j) {
      if (std::fputc(static_cast<int>(grid[i][j] & 0xFF), f) == EOF) return;
    }
  }
}

void writeWord(std::FILE* f, unsigned value) {
  std::fputc(static_cast<int>((value >> 8) & 0xFF), f);
  std::fputc(static_cast<int>(value & 0xFF), f);
}

// A new image starts as the source's first 16384 bytes, padded with 0xFF; an existing one is
// kept as it is.
int ensureNewImage(const std::string& sourcePath, const std::string& newPath) {
  if (std::FILE* probe = std::fopen(newPath.c_str(), "rb")) {
    std::fclose(probe);
    return 0;
  }
  std::FILE* source = std::fopen(sourcePath.c_str(), "rb");
  if (source == nullptr) return -1;
  std::FILE* image = std::fopen(newPath.c_str(), "wb");
  if (image == nullptr) return closeAndFail(source);
  bool ended = false;
  for (int k = 0; k < kBinImageSize; ++k) {
    int c = ended ? EOF : std::fgetc(source);
    if (c == EOF) {
      ended = true;
      c = kBinFill;
    }
    std::fputc(c, image);
  }
  std::fclose(source);
  return std::fclose(image) == 0 ? 0 : -1;
}

int writeChecksum(std::FILE* f) {
  if (std::fseek(f, kBinChecksumFrom, SEEK_SET) != 0) return -1;
  unsigned sum = 0;
  for (int c = std::fgetc(f); c != EOF; c = std::fgetc(f)) sum = (sum + c) & 0xFFFF;
  if (std::fseek(f, kBinChecksumOffset, SEEK_SET) != 0) return -1;
  writeWord(f, sum);
  return 0;
}

int writeTables(std::FILE* f, const VeGrid& learned, bool extended, int revision) {
  if (std::fseek(f, kBinRevisionOffset, SEEK_SET) != 0) return -1;
  writeWord(f, static_cast<unsigned>(revision + 1));
  if (std::fseek(f, kBinLowVeOffset, SEEK_SET) != 0) return -1;
  writeRows(f, learned, 1, kLowTableLastRow);
  if (std::fseek(f, kBinHighVeOffset, SEEK_SET) != 0) return -1;
  writeRows(f, learned, kHighTableFirstRow, extended ? kTopTableFirstRow : kVeRowsStandard);
  if (extended) {
    if (std::fseek(f, kBinTopVeOffset, SEEK_SET) != 0) return -1;
    writeRows(f, learned, kTopTableFirstRow, kVeRowsExtended);
    std::fputc(kBinTopMarker, f);
  }
  return writeChecksum(f);
}

int writeImage(const VeGrid& learned, bool extended, const std::string& sourcePath,
               const std::string& newPath, int revision) {
  if (ensureNewImage(sourcePath, newPath) != 0) return -1;
  std::FILE* f = std::fopen(newPath.c_str(), "r+b");
  if (f == nullptr) return -1;
  if (writeTables(f, learned, extended, revision) != 0) return closeAndFail(f);
  return std::fclose(f) == 0 ? 0 : -1;
}

}  // namespace

ClassicBinCheck CheckClassicBin(const std::string& path) {
  ClassicBinCheck check;
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) {
    check.error = errno;
    return check;
  }
  int head[6];
  for (int& b : head) b = std::fgetc(f);
  if (std::fclose(f) != 0) {
    check.error = errno;
    return check;
  }
  for (int k = 0; k < 4; ++k) {
    if (head[kBinSignatureOffset + k] != static_cast<unsigned char>(kClassicSignature[k])) {
      check.revision = -2;
      check.text = kNotClassicBinText;
      check.caption = kNotClassicBinCaption;
      return check;
    }
  }
  check.revision = head[0] * 256 + head[1];
  return check;
}

int ReadBinVe(VeLearnState& state, const std::string& path, const std::function<void()>& repaint) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return -1;
  VeGrid original;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    original = state.originalVe;
  }
  if (std::fseek(f, kBinFormatOffset, SEEK_SET) != 0) return closeAndFail(f);
  const int formatA = std::fgetc(f);
  const int formatB = std::fgetc(f);
  if (std::fseek(f, kBinLowVeOffset, SEEK_SET) != 0) return closeAndFail(f);
  // The 2000 RPM row is in both tables; the high table's copy is the one read.
  int row = 1;
  if (readRows(f, original, row, kLowTableLastRow - 1)) {
    if (std::fseek(f, kBinHighVeOffset, SEEK_SET) != 0) return closeAndFail(f);
    readRows(f, original, row, kVeRowsStandard);
  }
  // The RPM axis ends on the row before the one where reading stopped (row 32 when complete).
  const int topRow = row - 1;
  const bool extended = formatA >= 2 && formatB >= 2;
  if (extended) {
    // The top table starts again at the 6000 RPM row, which it holds as well.
    if (std::fseek(f, kBinTopVeOffset, SEEK_SET) != 0) return closeAndFail(f);
    int topTableRow = row - 2 < 1 ? 1 : row - 2;
    readRows(f, original, topTableRow, kVeRowsExtended);
  }
  if (std::fclose(f) != 0) return -1;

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

BinVeWrite WriteBinVe(VeLearnState& state, const std::string& sourcePath,
                      const std::string& newPath, int revision) {
  BinVeWrite result;
  VeGrid learned;
  bool extended = false;
  int smoothError = 0;
  {
    std::lock_guard<std::mutex> lock(state.mutex);
    extended = state.extendedRpmTable;
    if (state.settings.smoothFac > 0) {
      smoothError = SmoothLearnedVe(state.learnedVe, extended, state.settings.smoothFac);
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
  result.status = writeImage(learned, extended, sourcePath, newPath, revision);
  return result;
}

}  // namespace arv
