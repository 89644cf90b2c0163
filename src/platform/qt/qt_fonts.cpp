// Choosing faces and pixel sizes for the program's fonts.
#include "platform/qt/qt_fonts.h"

#include <QFontMetrics>
#include <QStringList>

namespace arv {
namespace {

struct FontFace {
  FontId id;
  bool monospace;
  int cellHeight;
  bool bold;
  int advance;  // character width the layouts assume, 0: the face's own
};

// The fixed font's tables (knock map, VE learning, the analysis rows of 96 characters) are laid
// out on an 8-pixel character grid; the face is narrowed to it.
constexpr FontFace kFaces[] = {
    {FontId::System, false, 16, false, 0},   {FontId::SmallFixed, true, 14, false, 0},
    {FontId::Fixed, true, 17, false, 8},     {FontId::Title, false, 24, false, 0},
    {FontId::LargeBold, false, 28, true, 0},
};

// DejaVu Sans Mono has the block characters; 11 pixels puts capitals and descenders in the cell.
constexpr int kOemGlyphPixels = 11;
constexpr int kOemBaseline = 9;

QFont baseFont(bool monospace) {
  QFont font;
  if (monospace) {
    font.setFamilies({"Liberation Mono", "Courier New", "DejaVu Sans Mono"});
    font.setStyleHint(QFont::TypeWriter);
  } else {
    font.setFamilies({"Liberation Sans", "Arial", "DejaVu Sans"});
    font.setStyleHint(QFont::SansSerif);
  }
  return font;
}

// The one advance of the printable ASCII characters, in 1/64 pixel, or 0 when they differ.
int commonAsciiAdvance64(const QFont& font) {
  const QFontMetricsF metrics(font);
  int common = 0;
  for (char c = ' '; c <= '~'; ++c) {
    const int advance = qRound(metrics.horizontalAdvance(QLatin1Char(c)) * 64);
    if (common != 0 && advance != common) return 0;
    common = advance;
  }
  return common;
}

QtFont oemFont() {
  QFont font;
  font.setFamilies({"DejaVu Sans Mono", "Liberation Mono"});
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(kOemGlyphPixels);
  return {font, kOemCellHeight, kOemBaseline, kOemCellWidth, 0, {}};
}

}  // namespace

QtFont makeQtFont(FontId id) {
  if (id == FontId::OemFixed) return oemFont();
  const FontFace* face = &kFaces[0];
  for (const FontFace& f : kFaces) {
    if (f.id == id) face = &f;
  }
  QFont font = baseFont(face->monospace);
  font.setBold(face->bold);
  // The largest pixel size whose ascent plus descent fits the cell; the rest is leading on top.
  for (int pixels = face->cellHeight; pixels > 4; --pixels) {
    font.setPixelSize(pixels);
    if (QFontMetrics(font).height() <= face->cellHeight) break;
  }
  if (face->advance > 0) {
    const int natural = QFontMetrics(font).horizontalAdvance(QLatin1Char('0'));
    if (natural > face->advance) {
      // Start from the proportional stretch and narrow until the advance fits.
      for (int stretch = 100 * face->advance / natural + 1; stretch > 50; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(QLatin1Char('0')) <= face->advance) break;
      }
    }
  }
  QFontMetrics metrics(font);
  const int asciiAdvance64 = face->monospace ? commonAsciiAdvance64(font) : 0;
  return {font, face->cellHeight, face->cellHeight - metrics.descent(),
          0,    asciiAdvance64,   asciiAdvance64 != 0 ? AsciiGlyphs::of(font) : AsciiGlyphs()};
}

std::optional<int> asciiTextWidth(const QtFont& font, std::string_view text) {
  if (font.asciiAdvance64 == 0) return std::nullopt;
  for (char c : text) {
    if (c < ' ' || c > '~') return std::nullopt;
  }
  // Qt adds the advances in 26.6 fixed point and rounds the sum half up.
  const long long width64 =
      static_cast<long long>(font.asciiAdvance64) * static_cast<long long>(text.size());
  return static_cast<int>((width64 + 32) / 64);
}

QtFontSet::QtFontSet() {
  for (FontId id : {FontId::System, FontId::SmallFixed, FontId::Fixed, FontId::Title,
                    FontId::LargeBold, FontId::OemFixed}) {
    fonts_[static_cast<size_t>(id)] = makeQtFont(id);
  }
}

}  // namespace arv
