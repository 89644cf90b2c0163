// The program's fonts on Qt: Courier New becomes Liberation Mono and the sans faces Liberation Sans
// (both metric-compatible with the Windows faces), each at the pixel size whose cell matches the
// font's Windows cell height; the OEM fixed font is an 8 x 12 cell grid.
#pragma once

#include <QFont>
#include <array>
#include <optional>
#include <string_view>

#include "platform/canvas.h"
#include "platform/qt/ascii_glyphs.h"

namespace arv {

struct QtFont {
  QFont font;
  int cellHeight = 0;
  int ascent = 0;        // from the cell's top to the baseline
  int fixedAdvance = 0;  // non-zero for the OEM font: each character takes this many pixels
  // In 1/64 pixel, non-zero when every printable ASCII character has this same advance: the
  // width of such a text is then its length times it, rounded as Qt rounds a laid-out text.
  int asciiAdvance64 = 0;
  AsciiGlyphs glyphs;  // for drawing such texts unshaped, when the face allows
};

// The width Qt gives a single line of printable ASCII characters in the font, when the font has
// one advance for them all (asciiAdvance64).
std::optional<int> asciiTextWidth(const QtFont& font, std::string_view text);

// The OEM font's character cell.
constexpr int kOemCellWidth = 8;
constexpr int kOemCellHeight = 12;

// A fresh QFont for the font; widgets and each font set get their own objects, so that no two
// threads share one. Needs the QGuiApplication.
QtFont makeQtFont(FontId id);

// All the fonts a canvas may select, built once per surface on the user-interface thread.
class QtFontSet {
 public:
  QtFontSet();
  const QtFont& get(FontId id) const { return fonts_[static_cast<size_t>(id)]; }

 private:
  std::array<QtFont, 6> fonts_;
};

}  // namespace arv
