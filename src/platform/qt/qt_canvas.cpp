// Drawing primitives on a QPainter with device-context pixel rules.
#include "platform/qt/qt_canvas.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <numbers>
#include <utility>

#include "platform/code_pages.h"
#include "platform/qt/qt_text.h"

namespace arv {
namespace {

// Keeps the pen, brush, font, colours, alignment and current position as members and hands them to
// the QPainter anew at each drawing call, so the setters only swap a value and return the old one
// for the caller to restore. One-pixel lines are collected by plotLine() and drawn as points,
// while wider lines and curves are stroked with outlinePen(). Text is measured and aligned in
// textOut(), which then either goes through textInCell() or paints the background itself; both end
// in drawGlyphs(), which passes fixed-advance fonts on to drawOemText().
QColor toQColor(Rgb c) { return QColor(c.r, c.g, c.b); }

// Empty (or inverted) rectangles draw nothing, as with device rectangles.
std::optional<QRect> toQRect(const Rect& r) {
  // Right and bottom are exclusive: left 2, top 3, right 5, bottom 7 gives a rectangle 3 wide and
  // 4 high.
  if (r.right <= r.left || r.bottom <= r.top) return std::nullopt;
  return QRect(r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// The box of an inscribed ellipse as Qt strokes it: its outline runs through the outermost
// pixels of the device rectangle.
QRectF outlineBox(const Rect& box) {
  // A box from 0 to 10 gives an outline from 0 to 9, so a one-pixel stroke touches pixels 0 and 9
  // and stays inside the box.
  return QRectF(box.left, box.top, box.right - box.left - 1, box.bottom - box.top - 1);
}

// The block elements of code page 437 as parts of an OEM cell (x, y, width, height).
std::optional<QRect> blockPart(char16_t ch) {
  constexpr int w = kOemCellWidth, h = kOemCellHeight;
  switch (ch) {
    case 0x2588:
      return QRect(0, 0, w, h);
    case 0x2584:
      // The lower half takes the odd row, if there is one, so that the upper and lower halves
      // together fill the cell: a height of 15 would split into 7 and 8. The right half does the
      // same with an odd column.
      return QRect(0, h / 2, w, h - h / 2);
    case 0x2580:
      return QRect(0, 0, w, h / 2);
    case 0x258C:
      return QRect(0, 0, w / 2, h);
    case 0x2590:
      return QRect(w / 2, 0, w - w / 2, h);
    default:
      return std::nullopt;
  }
}

// Passes each pixel of a one-pixel line from a to b, without b, to put; a dotted line every other
// one, its pattern running on in phase.
template <typename Put>
void walkLine(Point a, Point b, bool dotted, int& phase, Put put) {
  const int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
  const int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  for (int x = a.x, y = a.y; x != b.x || y != b.y;) {
    if (!dotted || phase % 2 == 0) put(x, y);
    ++phase;
    const int e2 = 2 * err;
    if (e2 >= dy) {
      err += dy;
      x += sx;
    }
    if (e2 <= dx) {
      err += dx;
      y += sy;
    }
  }
}

}  // namespace

QtCanvas::QtCanvas(QImage& image, const QtFontSet& fonts, std::optional<Rect> clip,
                   TextCells* cells)
    : image_(image), fonts_(fonts), cells_(cells), painter_(&image) {
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  pixelBounds_ = image.rect();
  if (clip) {
    auto rect = toQRect(*clip);
    painter_.setClipRect(rect ? *rect : QRect(0, 0, 0, 0));
    pixelBounds_ &= rect ? *rect : QRect();
  }
  const QImage::Format format = image.format();
  writesPixels_ = format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
                  format == QImage::Format_ARGB32_Premultiplied;
}

QtCanvas::~QtCanvas() { painter_.end(); }

Pen QtCanvas::setPen(const Pen& pen) {
  Pen old = pen_;
  pen_ = pen;
  // Width 1 selects the point-by-point path in lineTo(), polyline() and frameRect(), so a width of
  // 0 has to be raised to 1 to get there.
  if (pen_.width < 1) pen_.width = 1;
  return old;
}

Brush QtCanvas::setBrush(const Brush& brush) { return std::exchange(brush_, brush); }
FontId QtCanvas::setFont(FontId font) { return std::exchange(font_, font); }
Rgb QtCanvas::setTextColour(Rgb colour) { return std::exchange(textColour_, colour); }
Rgb QtCanvas::setBackgroundColour(Rgb colour) { return std::exchange(backgroundColour_, colour); }
BackgroundMode QtCanvas::setBackgroundMode(BackgroundMode mode) {
  return std::exchange(backgroundMode_, mode);
}
TextAlign QtCanvas::setTextAlign(TextAlign align) { return std::exchange(align_, align); }

void QtCanvas::plotLine(Point a, Point b, std::vector<QPoint>& out) {
  walkLine(a, b, pen_.style == PenStyle::Dotted, dotPhase_,
           [&](int x, int y) { out.emplace_back(x, y); });
}

// An upright or level solid stroke is one fill of the pixels plotLine would set (all but the
// end); false for any other stroke.
bool QtCanvas::fillStraight(Point a, Point b) {
  if ((a.x == b.x) == (a.y == b.y)) return false;
  const auto span = [](int from, int to) {
    return from < to ? std::pair{from, to - 1} : std::pair{to + 1, from};
  };
  const auto [left, right] = a.x == b.x ? std::pair{a.x, a.x} : span(a.x, b.x);
  const auto [top, bottom] = a.y == b.y ? std::pair{a.y, a.y} : span(a.y, b.y);
  fillInPenColour(QRect(left, top, right - left + 1, bottom - top + 1));
  return true;
}

void QtCanvas::touchStroke(const QRect& box) {
  const int reach = pen_.width / 2 + 2;
  touch(box.normalized().adjusted(-reach, -reach, reach, reach));
}

// Qt's cost per point, and per row of a one-pixel-wide fill, is many times the write itself; an
// image of 32-bit pixels that only this canvas holds is written straight. The pen is opaque.
QRgb* QtCanvas::ownPixels() {
  if (!writesPixels_ || !image_.isDetached()) return nullptr;
  return reinterpret_cast<QRgb*>(image_.bits());
}

void QtCanvas::drawPoints(const std::vector<QPoint>& points) {
  if (points.empty()) return;
  if (QRgb* pixels = ownPixels()) {
    const QRgb colour = qRgb(pen_.colour.r, pen_.colour.g, pen_.colour.b);
    const qsizetype stride = image_.bytesPerLine() / 4;
    for (const QPoint& p : points) {
      if (pixelBounds_.contains(p)) pixels[p.y() * stride + p.x()] = colour;
    }
    return;
  }
  painter_.setPen(QPen(toQColor(pen_.colour), 1));
  painter_.drawPoints(points.data(), static_cast<int>(points.size()));
}

void QtCanvas::fillInPenColour(const QRect& rect) {
  if (QRgb* pixels = ownPixels()) {
    const QRgb colour = qRgb(pen_.colour.r, pen_.colour.g, pen_.colour.b);
    const qsizetype stride = image_.bytesPerLine() / 4;
    const QRect r = rect & pixelBounds_;
    for (int y = r.top(); y <= r.bottom(); ++y) {
      std::fill_n(pixels + y * stride + r.left(), r.width(), colour);
    }
    return;
  }
  painter_.fillRect(rect, toQColor(pen_.colour));
}

// Upright runs of solid pixels as one fill each: a zoomed-out curve is mostly long strokes up and
// down, which cost a fill apiece instead of a point a pixel.
void QtCanvas::drawRuns(std::vector<QPoint>& pixels) {
  constexpr size_t kShortestRun = 3;
  size_t kept = 0;
  for (size_t i = 0; i < pixels.size();) {
    size_t end = i + 1;
    while (end < pixels.size() && pixels[end].x() == pixels[i].x() &&
           std::abs(pixels[end].y() - pixels[end - 1].y()) == 1 &&
           (end - i < 2 ||
            pixels[end].y() - pixels[end - 1].y() == pixels[end - 1].y() - pixels[end - 2].y())) {
      ++end;
    }
    if (end - i >= kShortestRun) {
      const int top = std::min(pixels[i].y(), pixels[end - 1].y());
      const int bottom = std::max(pixels[i].y(), pixels[end - 1].y());
      fillInPenColour(QRect(pixels[i].x(), top, 1, bottom - top + 1));
    } else {
      for (size_t k = i; k < end; ++k) pixels[kept++] = pixels[k];
    }
    i = end;
  }
  pixels.resize(kept);
  drawPoints(pixels);
}

// The pen for outlines Qt strokes itself (wide lines, ellipses, arcs).
QPen QtCanvas::outlinePen() const {
  QPen pen(toQColor(pen_.colour), pen_.width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
  // Dash lengths count in pen widths, here one pixel on and one off. A wider dotted pen is stroked
  // solid.
  if (pen_.style == PenStyle::Dotted && pen_.width == 1) pen.setDashPattern({1.0, 1.0});
  return pen;
}

void QtCanvas::moveTo(int x, int y) {
  position_ = {x, y};
  // Only moveTo() and polyline() restart the dots; a chain of lineTo() calls carries the phase on.
  dotPhase_ = 0;
}

void QtCanvas::lineTo(int x, int y) {
  const Point to{x, y};
  touchStroke(QRect(QPoint(position_.x, position_.y), QPoint(x, y)));
  if (pen_.width == 1) {
    if (pen_.style != PenStyle::Solid || !fillStraight(position_, to)) {
      std::vector<QPoint> points;
      plotLine(position_, to, points);
      drawPoints(points);
    }
  } else {
    painter_.setPen(outlinePen());
    painter_.drawLine(position_.x, position_.y, x, y);
  }
  position_ = to;
}

// The pixels plotLine and the straight fills would set, written as they are found.
void QtCanvas::polylineInPixels(std::span<const Point> points, QRgb* pixels) {
  const QRgb colour = qRgb(pen_.colour.r, pen_.colour.g, pen_.colour.b);
  const qsizetype stride = image_.bytesPerLine() / 4;
  const QRect& bounds = pixelBounds_;
  const int left = bounds.left(), top = bounds.top();
  const auto width = static_cast<unsigned>(bounds.width());
  const auto height = static_cast<unsigned>(bounds.height());
  const auto put = [&](int x, int y) {
    if (static_cast<unsigned>(x - left) < width && static_cast<unsigned>(y - top) < height) {
      pixels[y * stride + x] = colour;
    }
  };
  const bool dotted = pen_.style == PenStyle::Dotted;
  for (size_t i = 1; i < points.size(); ++i) {
    const Point a = points[i - 1];
    const Point b = points[i];
    if (!dotted && a.x == b.x && a.y != b.y) {
      if (static_cast<unsigned>(a.x - left) >= width) continue;
      const int from = std::max(a.y < b.y ? a.y : b.y + 1, top);
      const int to = std::min(a.y < b.y ? b.y - 1 : a.y, bounds.bottom());
      for (int y = from; y <= to; ++y) pixels[y * stride + a.x] = colour;
      continue;
    }
    walkLine(a, b, dotted, dotPhase_, put);
  }
}

void QtCanvas::polyline(std::span<const Point> points) {
  if (points.size() < 2) return;
  QRect box(QPoint(points[0].x, points[0].y), QSize(1, 1));
  for (Point p : points) box |= QRect(QPoint(p.x, p.y), QSize(1, 1));
  touchStroke(box);
  if (pen_.width == 1) {
    dotPhase_ = 0;
    if (QRgb* own = ownPixels()) {
      polylineInPixels(points, own);
      return;
    }
    std::vector<QPoint> pixels;
    const bool solid = pen_.style == PenStyle::Solid;
    for (size_t i = 1; i < points.size(); ++i) {
      const Point a = points[i - 1];
      const Point b = points[i];
      if (!solid || !fillStraight(a, b)) plotLine(a, b, pixels);
    }
    if (solid) {
      drawRuns(pixels);
    } else {
      drawPoints(pixels);
    }
    return;
  }
  QPolygon polygon;
  for (Point p : points) polygon << QPoint(p.x, p.y);
  painter_.setPen(outlinePen());
  painter_.drawPolyline(polygon);
}

void QtCanvas::fillRect(const Rect& rect, Rgb colour) {
  if (auto r = toQRect(rect)) {
    painter_.fillRect(*r, toQColor(colour));
    touch(*r);
  }
}

void QtCanvas::frameRect(const Rect& rect) {
  if (!toQRect(rect)) return;
  const Point corners[] = {{rect.left, rect.top},
                           {rect.right - 1, rect.top},
                           {rect.right - 1, rect.bottom - 1},
                           {rect.left, rect.bottom - 1},
                           {rect.left, rect.top}};
  if (pen_.width == 1) {
    polyline(corners);
    return;
  }
  touchStroke(*toQRect(rect));
  QPen pen = outlinePen();
  pen.setJoinStyle(Qt::MiterJoin);
  painter_.setPen(pen);
  painter_.setBrush(Qt::NoBrush);
  painter_.drawRect(outlineBox(rect));
}

void QtCanvas::ellipse(const Rect& box) {
  if (!toQRect(box)) return;
  touchStroke(*toQRect(box));
  painter_.setPen(outlinePen());
  painter_.setBrush(brush_.hollow ? QBrush(Qt::NoBrush) : QBrush(toQColor(brush_.colour)));
  painter_.drawEllipse(outlineBox(box));
  painter_.setBrush(Qt::NoBrush);
}

void QtCanvas::arc(const Rect& box, Point start, Point end) {
  if (!toQRect(box)) return;
  touchStroke(*toQRect(box));
  const QRectF outline = outlineBox(box);
  const QPointF centre = outline.center();
  const double a = std::max(outline.width() / 2, 0.5), b = std::max(outline.height() / 2, 0.5);
  // Qt measures angles on the ellipse's own parameter; a ray's angle is converted to it.
  auto angleOf = [&](Point p) {
    return std::atan2((centre.y() - p.y) / b, (p.x - centre.x()) / a) * 180 / std::numbers::pi;
  };
  const double from = angleOf(start);
  double span = angleOf(end) - from;
  while (span <= 0) span += 360;
  painter_.setPen(outlinePen());
  painter_.setBrush(Qt::NoBrush);
  painter_.drawArc(outline, static_cast<int>(std::lround(from * 16)),
                   static_cast<int>(std::lround(span * 16)));
}

Size QtCanvas::textExtent(std::string_view text) {
  const QtFont& font = fonts_.get(font_);
  if (font.fixedAdvance > 0) {
    return {font.fixedAdvance * static_cast<int>(text.size()), font.cellHeight};
  }
  if (const std::optional<int> width = asciiTextWidth(font, text)) return {*width, font.cellHeight};
  return {QFontMetrics(font.font, &image_).horizontalAdvance(ansiToQString(text)), font.cellHeight};
}

void QtCanvas::textOut(int x, int y, std::string_view text) {
  const QtFont& font = fonts_.get(font_);
  const Size extent = textExtent(text);
  int left = x;
  if (align_.horizontal == HorizontalAlign::Right) left = x - extent.width;
  if (align_.horizontal == HorizontalAlign::Centre) left = x - extent.width / 2;
  const int top = align_.vertical == VerticalAlign::Baseline ? y - font.ascent : y;
  // Glyph ink may overhang the text's cell a little on either side.
  touch(QRect(left, top, extent.width, font.cellHeight)
            .adjusted(-font.cellHeight, -2, font.cellHeight, 2));
  if (backgroundMode_ == BackgroundMode::Opaque && cells_ != nullptr) {
    textInCell(x, y, left, top, text, font);
    return;
  }
  if (backgroundMode_ == BackgroundMode::Opaque && extent.width > 0) {
    painter_.fillRect(QRect(left, top, extent.width, extent.height), toQColor(backgroundColour_));
  }
  drawGlyphs(left, top, text, font);
}

void QtCanvas::drawGlyphs(int left, int top, std::string_view text, const QtFont& font) {
  if (font.fixedAdvance > 0) {
    drawOemText(left, top, text, font);
    return;
  }
  if (font.glyphs.covers(text)) {
    std::optional<AsciiGlyphPainter>& ascii = asciiPainters_[static_cast<size_t>(font_)];
    if (!ascii) ascii.emplace(font.font, font.glyphs);
    painter_.setPen(toQColor(textColour_));
    ascii->draw(painter_, QPointF(left, top + font.ascent), text);
    return;
  }
  painter_.setFont(font.font);
  painter_.setPen(toQColor(textColour_));
  painter_.drawText(QPoint(left, top + font.ascent), ansiToQString(text));
}

// The glyphs stay where the whole text puts them, but the background is painted only across
// their ink, from the cell's top to its bottom: neither the blanks that pad the text nor a glyph
// cell wider than its ink reach the label beside it. What the text covered at this place
// before is cleared first.
void QtCanvas::textInCell(int x, int y, int left, int top, std::string_view text,
                          const QtFont& font) {
  const QColor background = toQColor(backgroundColour_);
  const TextCells::Key key = TextCells::keyOf(x, y, align_);
  if (const std::optional<QRect> before = cells_->take(key)) {
    painter_.fillRect(*before, background);
    touch(*before);
  }
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return;
  const size_t last = text.find_last_not_of(' ');
  const std::string_view inner = text.substr(first, last + 1 - first);
  QRect covered(left + textExtent(text.substr(0, first)).width, top, textExtent(inner).width,
                font.cellHeight);
  if (font.fixedAdvance == 0) {
    // Block characters fill their cells exactly; other glyphs are covered across their ink, at
    // the fractional place the whole text gives them.
    QRectF box;
    qreal innerLeft = left;
    const std::optional<QRectF> known =
        font.glyphs.covers(text) ? font.glyphs.tightBounds(inner) : std::nullopt;
    if (known) {
      box = *known;
      innerLeft += font.glyphs.step() * static_cast<qreal>(first);
    } else {
      const QFontMetricsF metrics(font.font, &image_);
      box = metrics.tightBoundingRect(ansiToQString(inner));
      innerLeft += metrics.horizontalAdvance(ansiToQString(text.substr(0, first)));
    }
    const QRect ink =
        box.translated(innerLeft, top + font.ascent).toAlignedRect().adjusted(-1, 0, 1, 0);
    covered = ink | QRect(ink.left(), top, ink.width(), font.cellHeight);
  }
  painter_.fillRect(covered, background);
  touch(covered);
  drawGlyphs(left, top, text, font);
  cells_->remember(key, covered);
}

void QtCanvas::drawOemText(int left, int top, std::string_view text, const QtFont& font) {
  painter_.setFont(font.font);
  painter_.setPen(toQColor(textColour_));
  const QFontMetrics metrics(font.font, &image_);
  for (size_t i = 0; i < text.size(); ++i) {
    const int cellLeft = left + font.fixedAdvance * static_cast<int>(i);
    // Where char is signed, a byte such as 0xDB would be negative without the cast to uint8_t.
    const char16_t ch = oemToUnicode(static_cast<uint8_t>(text[i]));
    if (auto part = blockPart(ch)) {
      painter_.fillRect(part->translated(cellLeft, top), toQColor(textColour_));
    } else if (ch != u' ') {
      const QChar glyph(ch);
      // Centres a glyph narrower than its cell: 5 px in a cell of 8 gives an inset of 1.
      const int inset = (font.fixedAdvance - metrics.horizontalAdvance(glyph)) / 2;
      painter_.drawText(QPoint(cellLeft + inset, top + font.ascent), QString(glyph));
    }
  }
}

void QtCanvas::veilRect(const Rect& rect, Rgb colour, int percent) {
  auto r = toQRect(rect);
  if (!r) return;
  QColor veil = toQColor(colour);
  veil.setAlphaF(static_cast<float>(percent) / 100.0F);
  painter_.fillRect(*r, veil);
  touch(*r);
}

void QtCanvas::invertRect(const Rect& rect) {
  auto r = toQRect(rect);
  if (!r) return;
  painter_.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  painter_.fillRect(*r, Qt::white);
  painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
  touch(*r);
}

void QtCanvas::scroll(const Rect& area, int dx, int dy, const Rect& clip) {
  auto source = toQRect(area);
  auto target = toQRect(clip);
  if (!source || !target) return;
  *source &= image_.rect();  // pixels from outside the image would come in black
  if (source->isEmpty()) return;
  if (scrollInPlace(*source, dx, dy, *target)) return;
  const QImage moved = image_.copy(*source);
  painter_.save();
  painter_.setClipRect(*target, Qt::IntersectClip);
  painter_.drawImage(source->topLeft() + QPoint(dx, dy), moved);
  painter_.restore();
  touch(source->translated(dx, dy) & *target);
}

// The pixels moved row by row inside the image, in an order that reads every row before it is
// overwritten: the same picture as copying the area out and drawing it back, without the copy.
bool QtCanvas::scrollInPlace(const QRect& source, int dx, int dy, const QRect& clip) {
  if (image_.depth() != 32 || !image_.isDetached() || painter_.hasClipping()) return false;
  const QRect target = source.translated(dx, dy) & clip & image_.rect();
  if (target.isEmpty()) return true;
  const auto width = static_cast<size_t>(target.width()) * 4;
  auto moveRow = [&](int y) {
    std::memmove(image_.scanLine(y) + static_cast<ptrdiff_t>(target.left()) * 4,
                 image_.constScanLine(y - dy) + static_cast<ptrdiff_t>(target.left() - dx) * 4,
                 width);
  };
  if (dy > 0) {
    for (int y = target.bottom(); y >= target.top(); --y) moveRow(y);
  } else {
    for (int y = target.top(); y <= target.bottom(); ++y) moveRow(y);
  }
  touch(target);
  return true;
}

}  // namespace arv
