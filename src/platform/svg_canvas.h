// A Canvas that writes an SVG document instead of pixels, so that screens drawn through Canvas can
// be saved as pictures without a window system. Fonts map to the faces the desktop program uses;
// text widths come from their fixed advances.
#pragma once

#include <string>

#include "platform/canvas.h"

namespace arv {

class SvgCanvas : public Canvas {
 public:
  SvgCanvas(int width, int height);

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

  // The whole document: the XML declaration, the svg element and everything drawn so far.
  std::string document() const;

 private:
  std::string strokeAttributes() const;
  int newId() { return nextId_++; }

  int width_;
  int height_;
  std::string body_;
  std::string defs_;
  int nextId_ = 0;
  Pen pen_ = kDefaultPen;
  Brush brush_ = kDefaultBrush;
  FontId font_ = FontId::System;
  Rgb textColour_ = kDefaultTextColour;
  Rgb background_ = kDefaultBackgroundColour;
  BackgroundMode backgroundMode_ = BackgroundMode::Opaque;
  TextAlign align_;
  Point position_;
};

}  // namespace arv
