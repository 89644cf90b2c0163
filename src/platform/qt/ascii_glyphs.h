// Plain ASCII text in a monospace face drawn without shaping it: the face's layouts put every
// printable ASCII character, beside any other, one fixed step after the one before, each as its
// own glyph, so a text's glyphs and places follow from a table. The analysis rows and the tables
// of the fixed font are drawn this way, dozens of long rows a page.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QPointF>
#include <QRawFont>
#include <QRectF>
#include <array>
#include <optional>
#include <string_view>
#include <vector>

class QPainter;

namespace arv {

class AsciiGlyphs {
 public:
  AsciiGlyphs() = default;
  // Found once a face and size; empty when the font's layouts are not that regular.
  static AsciiGlyphs of(const QFont& font);

  bool empty() const { return step_ == 0; }
  // Whether text is all printable ASCII and this table can draw it.
  bool covers(std::string_view text) const;
  qreal step() const { return step_; }
  quint32 glyphOf(char c) const { return indexes_[static_cast<size_t>(c - kFirst)]; }
  bool inkless(char c) const { return inkless_[static_cast<size_t>(c - kFirst)]; }
  // The box QFontMetricsF::tightBoundingRect gives a covered text, from the baseline's start;
  // nothing when this table does not know it.
  std::optional<QRectF> tightBounds(std::string_view text) const;

  static constexpr char kFirst = ' ';
  static constexpr char kLast = '~';

 private:
  bool find(const QFont& font);
  void findInk(const QFont& font);

  std::array<quint32, kLast - kFirst + 1> indexes_{};
  std::array<bool, kLast - kFirst + 1> inkless_{};
  // Each glyph's ink as Qt's tight box counts it, in 1/64 pixel: left and top from the glyph's
  // origin, right and bottom never short of it, and the advance that box steps on by.
  struct Ink {
    long long left = 0, top = 0, right = 0, bottom = 0, advance = 0;
  };
  std::array<Ink, kLast - kFirst + 1> ink_{};
  bool inkKnown_ = false;
  qreal step_ = 0;  // in pixels, a whole number of 1/64 pixel
};

// Draws covered texts of one font through one painter as QPainter::drawText would, with the
// painter's pen. The font's glyphs are those of the drawing thread (fonts are per thread).
class AsciiGlyphPainter {
 public:
  AsciiGlyphPainter(const QFont& font, const AsciiGlyphs& glyphs) : font_(font), glyphs_(glyphs) {}
  void draw(QPainter& painter, QPointF baseline, std::string_view text);

 private:
  const QFont& font_;
  const AsciiGlyphs& glyphs_;
  QRawFont raw_;  // found at the first text
  std::vector<quint32> indexes_;
  std::vector<QPointF> positions_;
  QGlyphRun run_;
};

}  // namespace arv
