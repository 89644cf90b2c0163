// The configuration file's line rules, shared by the file and the memory loader: cutting the
// bytes into the pieces taken as lines, applying each to the settings, and writing the lines.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "config/settings.h"

namespace arv {

// Longest piece the loader takes as one line; a longer line is read as several pieces.
constexpr size_t kConfigPieceLimit = 1047;

// Takes the file's bytes in chunks of any size and applies each piece as it is complete: up to
// and including a line end (LF, CR LF or CR CR LF), or kConfigPieceLimit characters with a CR LF
// pair counting as one. Holds at most one piece; linear in the bytes fed.
class ConfigPieceReader {
 public:
  explicit ConfigPieceReader(Settings& settings) : settings_(settings) { piece_.reserve(64); }

  void feed(std::string_view bytes);
  // The end of the input: an unfinished last piece is applied.
  void finish();
  size_t linesApplied() const { return applied_; }

 private:
  void take(char c);
  void takeRun(std::string_view run);
  void endPiece(bool lineEnd);

  Settings& settings_;
  std::string piece_;
  bool pendingCr_ = false;  // a CR whose meaning depends on the byte after it
  size_t applied_ = 0;
};

// The steps after the last line: the frame-skip count and the trip totals.
void applyAfterLastLine(Settings& settings);

}  // namespace arv
