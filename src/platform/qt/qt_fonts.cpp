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
};

constexpr FontFace kFaces[] = {
    {FontId::System, false, 16, false},   {FontId::SmallFixed, true, 14, false},
    {FontId::Fixed, true, 17, false},     {FontId::Title, false, 24, false},
    {FontId::LargeBold, false, 28, true},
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

QtFont oemFont() {
  QFont font;
  font.setFamilies({"DejaVu Sans Mono", "Liberation Mono"});
  font.setStyleHint(QFont::TypeWriter);
  font.setPixelSize(kOemGlyphPixels);
  return {font, kOemCellHeight, kOemBaseline, kOemCellWidth};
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
  QFontMetrics metrics(font);
  return {font, face->cellHeight, face->cellHeight - metrics.descent(), 0};
}

QtFontSet::QtFontSet() {
  for (FontId id : {FontId::System, FontId::SmallFixed, FontId::Fixed, FontId::Title,
                    FontId::LargeBold, FontId::OemFixed}) {
    fonts_[static_cast<size_t>(id)] = makeQtFont(id);
  }
}

}  // namespace arv
