// Canvas on a QImage through a QPainter. One-pixel lines are plotted point by point so that they
// end one pixel short, as device-context lines do; the OEM font's block characters are drawn as
// exact parts of their cells so that the digit pictures join without gaps.
#pragma once

#include <QImage>
#include <QPainter>
#include <QPen>
#include <array>
#include <optional>
#include <vector>

#include "platform/canvas.h"
#include "platform/qt/ascii_glyphs.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/text_cells.h"

namespace arv {

class QtCanvas : public Canvas {
 public:
  // Paints on the image until destroyed; the image and fonts must outlive the canvas. With a
  // clip, nothing outside it changes. With `cells` (a window surface's), opaque texts clear what
  // they covered at the same place before and leave their padding blanks undrawn (see TextCells).
  QtCanvas(QImage& image, const QtFontSet& fonts, std::optional<Rect> clip = std::nullopt,
           TextCells* cells = nullptr);
  ~QtCanvas() override;
  QtCanvas(const QtCanvas&) = delete;
  QtCanvas& operator=(const QtCanvas&) = delete;

  Pen setPen(const Pen& pen) override;
  Brush setBrush(const Brush& brush) override;
  FontId setFont(FontId font) override;
  Rgb setTextColour(Rgb colour) override;
  Rgb setBackgroundColour(Rgb colour) override;
  BackgroundMode setBackgroundMode(BackgroundMode mode) override;
  TextAlign setTextAlign(TextAlign align) override;

  void moveTo(int x, int y) override;
  void lineTo(int x, int y) override;
  void polyline(std::span<const Point> points) override;
  void fillRect(const Rect& rect, Rgb colour) override;
  void frameRect(const Rect& rect) override;
  void ellipse(const Rect& box) override;
  void arc(const Rect& box, Point start, Point end) override;
  void textOut(int x, int y, std::string_view text) override;
  Size textExtent(std::string_view text) override;
  void invertRect(const Rect& rect) override;
  void veilRect(const Rect& rect, Rgb colour, int percent) override;
  void scroll(const Rect& area, int dx, int dy, const Rect& clip) override;
  using Canvas::scroll;

  // Every pixel this canvas may have changed lies inside (what a repaint of the window must show).
  const QRect& touched() const { return touched_; }

 private:
  // Appends the pixels of a one-pixel line from a to b, without b, honouring the dot pattern.
  void plotLine(Point a, Point b, std::vector<QPoint>& out);
  bool fillStraight(Point a, Point b);
  void drawPoints(const std::vector<QPoint>& points);
  void drawRuns(std::vector<QPoint>& pixels);
  void fillInPenColour(const QRect& rect);
  QRgb* ownPixels();
  void polylineInPixels(std::span<const Point> points, QRgb* pixels);
  QPen outlinePen() const;
  void drawOemText(int left, int top, std::string_view text, const QtFont& font);
  void drawGlyphs(int left, int top, std::string_view text, const QtFont& font);
  void textInCell(int x, int y, int left, int top, std::string_view text, const QtFont& font);
  bool scrollInPlace(const QRect& source, int dx, int dy, const QRect& clip);

  // Adds an area drawn on, widened by the pen for strokes.
  void touch(const QRect& area) { touched_ |= area; }
  void touchStroke(const QRect& box);

  QImage& image_;
  const QtFontSet& fonts_;
  TextCells* cells_;
  QPainter painter_;
  Pen pen_ = kDefaultPen;
  Brush brush_ = kDefaultBrush;
  FontId font_ = FontId::System;
  Rgb textColour_ = kDefaultTextColour;
  Rgb backgroundColour_ = kDefaultBackgroundColour;
  BackgroundMode backgroundMode_ = BackgroundMode::Opaque;
  TextAlign align_;
  Point position_;
  int dotPhase_ = 0;  // the dot pattern runs on across connected segments
  QRect touched_;
  std::array<std::optional<AsciiGlyphPainter>, 6> asciiPainters_;  // per FontId, at first use
  QRect pixelBounds_;                                              // the image inside the clip
  bool writesPixels_ = false;
};

}  // namespace arv
