// The trip display's block digits: character pictures in the OEM fixed font (code page 437),
// and the number displays that redraw only the digits that changed.
#pragma once

#include <array>
#include <string_view>
#include <vector>

namespace arv {

// One character picture: `lines` lines of `width` code-page-437 characters, drawn 12 pixels
// apart from the top line down.
struct Glyph {
  int lines = 0;
  int width = 0;
  std::array<std::array<char, 7>, 7> row{};

  std::string_view line(int i) const {
    return {row[static_cast<size_t>(i)].data(), static_cast<size_t>(width)};
  }
};

constexpr int kGlyphLinePitch = 12;

// B full block, U upper half block, D lower half block, '.' blank.
constexpr char glyphCharacter(char pattern) {
  switch (pattern) {
    case 'B':
      return '\xDB';
    case 'U':
      return '\xDF';
    case 'D':
      return '\xDC';
    default:
      return ' ';
  }
}

// A glyph from its pattern lines, written with the letters of glyphCharacter.
template <size_t Lines>
constexpr Glyph glyphFromPattern(const std::array<std::string_view, Lines>& pattern) {
  Glyph g;
  g.lines = static_cast<int>(Lines);
  g.width = static_cast<int>(pattern[0].size());
  for (size_t i = 0; i < Lines; ++i) {
    for (size_t c = 0; c < pattern[i].size(); ++c) g.row[i][c] = glyphCharacter(pattern[i][c]);
  }
  return g;
}

template <size_t Lines>
constexpr Glyph blankGlyph(int width) {
  std::array<std::string_view, Lines> lines{};
  for (auto& l : lines) l = std::string_view(".......", static_cast<size_t>(width));
  return glyphFromPattern(lines);
}

inline constexpr std::array<Glyph, 10> BigDigitGlyphs = {{
    glyphFromPattern<7>(
        {"BBBBBBB", "BB...BB", "BB...BB", "BB...BB", "BB...BB", "BB...BB", "BBBBBBB"}),
    glyphFromPattern<7>(
        {"..BBB..", "...BB..", "...BB..", "...BB..", "...BB..", "...BB..", "..BBBB."}),
    glyphFromPattern<7>(
        {"BBBBBBB", ".....BB", ".....BB", "BBBBBBB", "BB.....", "BB.....", "BBBBBBB"}),
    glyphFromPattern<7>(
        {"BBBBBBB", ".....BB", ".....BB", ".BBBBBB", ".....BB", ".....BB", "BBBBBBB"}),
    glyphFromPattern<7>(
        {"BB.....", "BB..BB.", "BB..BB.", "BBBBBBB", "....BB.", "....BB.", "....BB."}),
    glyphFromPattern<7>(
        {"BBBBBBB", "BB.....", "BB.....", "BBBBBBB", ".....BB", ".....BB", "BBBBBBB"}),
    glyphFromPattern<7>(
        {"BBBBBBB", "BB.....", "BB.....", "BBBBBBB", "BB...BB", "BB...BB", "BBBBBBB"}),
    glyphFromPattern<7>(
        {"BBBBBBB", "U....BB", ".....BB", ".....BB", ".....BB", ".....BB", ".....BB"}),
    glyphFromPattern<7>(
        {"BBBBBBB", "BB...BB", "BB...BB", "BBBBBBB", "BB...BB", "BB...BB", "BBBBBBB"}),
    glyphFromPattern<7>(
        {"BBBBBBB", "BB...BB", "BB...BB", "BBBBBBB", ".....BB", ".....BB", ".....BB"}),
}};

inline constexpr std::array<Glyph, 10> SmallDigitGlyphs = {{
    glyphFromPattern<4>({"DDDD", "B..B", "B..B", "BDDB"}),
    glyphFromPattern<4>({"..D.", "..B.", "..B.", "..B."}),
    glyphFromPattern<4>({"DDDD", "...B", "BUUU", "BDDD"}),
    glyphFromPattern<4>({"DDDD", "...B", ".UUB", "DDDB"}),
    glyphFromPattern<4>({"D...", "B.B.", "UUBU", "..B."}),
    glyphFromPattern<4>({"DDDD", "B...", "UUUB", "DDDB"}),
    glyphFromPattern<4>({"DDDD", "B...", "BUUB", "BDDB"}),
    glyphFromPattern<4>({"DDDD", "U..B", "...B", "...B"}),
    glyphFromPattern<4>({"DDDD", "B..B", "BUUB", "BDDB"}),
    glyphFromPattern<4>({"DDDD", "B..B", "UUUB", "...B"}),
}};

inline constexpr Glyph kBigBlankGlyph = blankGlyph<7>(7);
inline constexpr Glyph kSmallBlankGlyph = blankGlyph<4>(4);
inline constexpr Glyph kBigPointGlyph =
    glyphFromPattern<7>({"....", "....", "....", "....", "....", "....", ".BB."});
inline constexpr Glyph kSmallPointGlyph = glyphFromPattern<4>({"...", "...", "...", "D.."});

// One picture to draw with its top-left corner at (x, y).
struct GlyphDraw {
  int x = 0;
  int y = 0;
  const Glyph* glyph = nullptr;
  bool operator==(const GlyphDraw&) const = default;
};

// Where a number display stands and which of its leading zeros are blanked.
struct NumberLayout {
  bool big = true;
  int y = 0;
  int digits = 0;
  std::array<int, 5> digitX{};
  int pointX = 0;
  int pointAfter = 0;    // digits before the decimal point; 0: no point
  int blankLeading = 1;  // leading zero digits shown blank: 1 the first, 2 the first two
};

inline constexpr NumberLayout kInstantLayout{true, 122, 2, {187, 267}, 0, 0, 1};
inline constexpr NumberLayout kAverageLayout{true, 122, 3, {460, 540, 640}, 600, 2, 1};
inline constexpr NumberLayout kRpmLayout{true, 302, 4, {26, 106, 186, 266}, 0, 0, 1};
inline constexpr NumberLayout kDistanceLayout{true, 302, 4, {440, 520, 600, 700}, 660, 3, 2};
inline constexpr NumberLayout kDistanceWholeLayout{true, 302, 4, {440, 520, 600, 680}, 0, 0, 2};
inline constexpr NumberLayout kFuelLayout{false, 432, 5, {480, 520, 560, 616, 656}, 600, 3, 2};
inline constexpr NumberLayout kWidebandLayout{false, 432, 3, {116, 156, 212}, 196, 2, 1};

// From this many tenths on, the distance is shown in whole units.
constexpr int kDistanceWholeFrom = 10000;

// What one number display shows now: per digit position the digit 0..9, kBlankDigit, or
// kNothingDrawn before its first drawing.
struct NumberDisplayState {
  static constexpr int kBlankDigit = 10;
  static constexpr int kNothingDrawn = -1;
  std::array<int, 5> shown{kNothingDrawn, kNothingDrawn, kNothingDrawn, kNothingDrawn,
                           kNothingDrawn};
};

struct TripNumberDisplays {
  NumberDisplayState instant, average, distance, fuel, rpm, wideband;
  bool distanceShowsPoint = true;  // the distance is laid out in tenths, with its point
};

// The digits of value for a display of `digits` places: each limited to 0..9 from the highest
// place down, so a value too large for the display shows nines.
std::array<int, 5> displayDigits(int value, int digits);

// The pictures to draw for value: changed digits, or with force every digit and the point.
std::vector<GlyphDraw> drawNumber(const NumberLayout& layout, NumberDisplayState& state, int value,
                                  bool force);

// The distance (tenths), which from kDistanceWholeFrom on moves to whole units and then blanks
// its point and old last digit once.
std::vector<GlyphDraw> drawDistance(TripNumberDisplays& displays, int tenths, bool force);

}  // namespace arv
