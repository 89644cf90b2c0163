// The glyph table of a monospace face, checked against Qt's own layout of every character pair.
#include "platform/qt/ascii_glyphs.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <optional>

namespace arv {
namespace {

constexpr int kCharacters = AsciiGlyphs::kLast - AsciiGlyphs::kFirst + 1;

// Qt's text metrics are whole numbers of 1/64 pixel.
long long to64(qreal pixels) { return std::llround(pixels * 64); }
qreal from64(long long units) { return static_cast<qreal>(units) / 64; }

// Every ordered pair of the printable characters, so that any kerning or substitution between
// two of them shows in the layout.
QString everyPair() {
  QString text;
  text.reserve(static_cast<qsizetype>(2) * kCharacters * kCharacters);
  for (char a = AsciiGlyphs::kFirst; a <= AsciiGlyphs::kLast; ++a) {
    for (char b = AsciiGlyphs::kFirst; b <= AsciiGlyphs::kLast; ++b) {
      text.append(QLatin1Char(a));
      text.append(QLatin1Char(b));
    }
  }
  return text;
}

// The glyphs and their places as Qt lays the text out on one line, in order; false when the
// layout takes glyphs from more than one face.
bool layOut(const QFont& font, const QString& text, std::vector<quint32>& glyphs,
            std::vector<qreal>& places, std::optional<QRawFont>& face) {
  QTextLayout layout(text, font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  if (!line.isValid()) return false;
  layout.endLayout();
  for (const QGlyphRun& run : line.glyphRuns()) {
    if (face && !(run.rawFont() == *face)) return false;
    face = run.rawFont();
    const QList<quint32> indexes = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    for (qsizetype i = 0; i < indexes.size(); ++i) {
      glyphs.push_back(indexes[i]);
      places.push_back(positions[i].x());
    }
  }
  return true;
}

}  // namespace

// Each character is one glyph, always the same one, and the n-th glyph stands n steps from the
// first.
bool AsciiGlyphs::find(const QFont& font) {
  const QString text = everyPair();
  std::vector<quint32> glyphs;
  std::vector<qreal> places;
  std::optional<QRawFont> face;
  if (!layOut(font, text, glyphs, places, face) || !face ||
      glyphs.size() != static_cast<size_t>(text.size())) {
    return false;
  }
  const qreal step = places[1] - places[0];
  std::array<bool, kCharacters> seen{};
  for (size_t i = 0; i < glyphs.size(); ++i) {
    const auto c = static_cast<size_t>(text[static_cast<qsizetype>(i)].unicode() - kFirst);
    if (!seen[c]) indexes_[c] = glyphs[i];
    seen[c] = true;
    if (glyphs[i] != indexes_[c] || places[i] - places[0] != step * static_cast<qreal>(i)) {
      return false;
    }
  }
  // A blank's glyph has no ink: drawing it would only cost a look-up in the glyph cache.
  for (size_t c = 0; c < indexes_.size(); ++c)
    inkless_[c] = face->boundingRect(indexes_[c]).isEmpty();
  step_ = step;
  // Over a fractional step Qt rounds the tight box its own way: that is left to Qt.
  inkKnown_ = to64(step) % 64 == 0;
  if (inkKnown_) findInk(font);
  return step > 0;
}

// Qt's tight box of one character gives its ink; that of the character twice, its advance.
void AsciiGlyphs::findInk(const QFont& font) {
  const QFontMetricsF metrics(font);
  for (char c = kFirst; c <= kLast; ++c) {
    const QRectF once = metrics.tightBoundingRect(QString(QLatin1Char(c)));
    const QRectF twice = metrics.tightBoundingRect(QString(2, QLatin1Char(c)));
    Ink& ink = ink_[static_cast<size_t>(c - kFirst)];
    ink.left = to64(once.x());
    ink.top = to64(once.y());
    ink.right = to64(once.x() + once.width());
    ink.bottom = to64(once.y() + once.height());
    ink.advance = to64(twice.width()) - to64(once.width());
  }
}

// As QFontEngine::tightBoundingBox adds up the glyphs' boxes over a whole-pixel step: from no box
// at all, the right and bottom edges never short of the origin, each box one advance on from the
// one before.
std::optional<QRectF> AsciiGlyphs::tightBounds(std::string_view text) const {
  if (!inkKnown_) return std::nullopt;
  if (text.empty()) return QRectF();
  constexpr long long kNone = 100000LL * 64;
  long long left = kNone, top = kNone, right = 0, bottom = 0, at = 0;
  for (char c : text) {
    const Ink& ink = ink_[static_cast<size_t>(c - kFirst)];
    left = std::min(left, at + ink.left);
    top = std::min(top, ink.top);
    right = std::max(right, at + ink.right);
    bottom = std::max(bottom, ink.bottom);
    at += ink.advance;
  }
  return QRectF(from64(left), from64(top), from64(right - left),
                from64(std::max(0LL, bottom - top)));
}

AsciiGlyphs AsciiGlyphs::of(const QFont& font) {
  static std::mutex mutex;
  static std::map<QString, AsciiGlyphs> found;
  const std::lock_guard<std::mutex> lock(mutex);
  const QString key = font.key();
  if (auto it = found.find(key); it != found.end()) return it->second;
  AsciiGlyphs glyphs;
  if (!glyphs.find(font)) glyphs = {};
  found.emplace(key, glyphs);
  return glyphs;
}

bool AsciiGlyphs::covers(std::string_view text) const {
  if (empty()) return false;
  for (char c : text) {
    if (c < kFirst || c > kLast) return false;
  }
  return true;
}

void AsciiGlyphPainter::draw(QPainter& painter, QPointF baseline, std::string_view text) {
  if (!raw_.isValid()) {
    raw_ = QRawFont::fromFont(font_);
    run_.setRawFont(raw_);
  }
  indexes_.clear();
  positions_.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (glyphs_.inkless(text[i])) continue;
    indexes_.push_back(glyphs_.glyphOf(text[i]));
    positions_.emplace_back(glyphs_.step() * static_cast<qreal>(i), 0.0);
  }
  if (indexes_.empty()) return;
  run_.setRawData(indexes_.data(), positions_.data(), static_cast<int>(indexes_.size()));
  painter.drawGlyphRun(baseline, run_);
}

}  // namespace arv
