// The VE tables of ARV Classic calibration images (".bin", signature "ARV+"): checking an image,
// reading its VE table into OriginalVe and writing LearnedVe into a new image.
#pragma once

#include <functional>
#include <string>

#include "velearn/ve_learn_state.h"

namespace arv {

// Image layout (offsets in bytes; numbers big-endian).
constexpr long kBinRevisionOffset = 0;
constexpr long kBinSignatureOffset = 2;
constexpr long kBinChecksumOffset = 6;
constexpr long kBinChecksumFrom = 8;        // the checksum adds up every byte from here to the end
constexpr long kBinFormatOffset = 9;        // table-format bytes A and B
constexpr long kBinLowVeOffset = 12;        // rows 1..17 (400..2000 RPM)
constexpr long kBinHighVeOffset = 253;      // rows 17..32, or 17..31 with the 35-row table
constexpr long kBinTopVeOffset = 3587;      // 35-row table: rows 31..35 (6000..8000 RPM)
constexpr long kBinTopMarkerOffset = 3657;  // 35-row table: written as kBinTopMarker
constexpr int kBinTopMarker = 11;
constexpr int kBinImageSize = 16384;  // of a new image
constexpr int kBinFill = 0xFF;        // pads a new image made from a short source
inline constexpr char kClassicSignature[] = "ARV+";

constexpr long kBinStandardEnd = kBinHighVeOffset + 16L * 14;  // the 32-row table's last byte + 1
constexpr long kBinExtendedEnd = kBinTopMarkerOffset;  // the 35-row table's top rows end here
constexpr long kBinLargestImage = 1024L * 1024;        // larger files are no calibration

constexpr const char* kNotClassicBinText = "Not an ARV Classic BIN!";
constexpr const char* kShortClassicBinText = "BIN File is too short to hold its VE tables";
constexpr const char* kBadChecksumText = "BIN File checksum is wrong: the file is damaged";
constexpr const char* kNotClassicBinCaption = "Incorrect BIN File";
constexpr const char* kSmootherErrorText = "Error Smoothing VE table for VE Learn";
constexpr const char* kSmootherErrorCaptionFormat = "Smoother Error: %d";

struct ClassicBinCheck {
  // BinRevision (0..65535); -1 when the image cannot be read (not a regular file, say); -2
  // when bytes 2..5 are not "ARV+" (or it is too large to be one), -3 when it is too short for
  // its VE tables, -4 when its checksum does not hold.
  int revision = -1;
  int error = 0;        // errno when it could not be opened
  std::string reason;   // why it could not be read, for -1
  std::string text;     // the message to show for -2..-4 ("Not an ARV Classic BIN!"), else empty
  std::string caption;  // "Incorrect BIN File" with it

  bool ok() const { return revision >= 0; }
  // The problem in one line: the reason or the message; empty when ok.
  std::string problem() const { return revision == -1 ? reason : text; }
};

ClassicBinCheck checkClassicBin(const std::string& path);

// Why NEWPATH may not receive the VE table learned from SOURCEPATH: it is the source itself
// (links followed), or it exists and is not a sound Classic image (so it is some other file of
// the user's, such as a log). Empty when it may.
std::string newImageProblem(const std::string& sourcePath, const std::string& newPath);

// Fills OriginalVe from the image and sets ExtendedRpmTable from its format bytes; an image
// shorter than its tables is read as far as it goes. Row 32 of the RPM axis (of all three
// grids) becomes 6375, or 6500 with the 35-row table. 0, or -1 when the file cannot be opened,
// positioned or closed; the state is then unchanged. repaint, when given, runs on success.
int readBinVe(VeLearnState& state, const std::string& path,
              const std::function<void()>& repaint = {});

struct BinVeWrite {
  int status = 0;         // 0, or -1 when a file could not be read or the new image written
  std::string reason;     // the system's reason for -1 ("No space left on device")
  int smootherError = 0;  // > 0: smoothing failed and the table was written unsmoothed
  std::string text;       // the smoother's message ("Error Smoothing VE table for VE Learn")
  std::string caption;    // "Smoother Error: %d" with smootherError; both empty when it smoothed
};

// Smooths LearnedVe when [SMOOTHFAC] > 0 (on a smoother error the table is written unsmoothed),
// and replaces newPath with its own bytes (or, when it does not exist, a 16384-byte copy of
// sourcePath) carrying revision + 1, the VE rows, the 35-row table's marker byte and the
// checksum. The image is replaced whole: on any failure the old one is left as it was.
BinVeWrite writeBinVe(VeLearnState& state, const std::string& sourcePath,
                      const std::string& newPath, int revision);

}  // namespace arv
