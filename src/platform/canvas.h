// The drawing surface the displays paint on: a device context with a pen, a brush, a font, text
// colours and alignment, and the few primitives the screens use. Coordinates are client pixels.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace arv {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend constexpr bool operator==(Rgb, Rgb) = default;
};

struct Point {
  int x = 0, y = 0;
  friend constexpr bool operator==(Point, Point) = default;
};

// A device rectangle: right and bottom are exclusive, so {0, 0, 10, 5} covers 10 x 5 pixels.
struct Rect {
  int left = 0, top = 0, right = 0, bottom = 0;
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Size {
  int width = 0, height = 0;
  friend constexpr bool operator==(Size, Size) = default;
};

// A colour moved `percent` of the way from `from` towards `to`, as veilRect mixes them.
constexpr Rgb blended(Rgb from, Rgb to, int percent) {
  auto mix = [percent](int a, int b) {
    return static_cast<uint8_t>(a + ((b - a) * percent + (b >= a ? 50 : -50)) / 100);
  };
  return {mix(from.r, to.r), mix(from.g, to.g), mix(from.b, to.b)};
}

enum class PenStyle { Solid, Dotted };

struct Pen {
  Rgb colour;
  int width = 1;
  PenStyle style = PenStyle::Solid;
  friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

// A solid brush, or a hollow one that leaves interiors untouched.
struct Brush {
  Rgb colour{255, 255, 255};
  bool hollow = false;
  friend constexpr bool operator==(const Brush&, const Brush&) = default;
};

// The shell's fonts, the system font a fresh device context starts with, and the OEM fixed font
// whose code-page-437 block characters draw the trip computer's digits.
enum class FontId { System, SmallFixed, Fixed, Title, LargeBold, OemFixed };

enum class HorizontalAlign { Left, Right, Centre };
enum class VerticalAlign { Top, Baseline };

struct TextAlign {
  HorizontalAlign horizontal = HorizontalAlign::Left;
  VerticalAlign vertical = VerticalAlign::Top;
  friend constexpr bool operator==(TextAlign, TextAlign) = default;
};

enum class BackgroundMode { Opaque, Transparent };

// A fresh canvas holds the defaults below, as a device context does. Setters return the previous
// value so that a caller can put it back. Texts are Windows-ANSI bytes (0xB0 is the degree sign);
// with the OEM font they are code-page-437 bytes (0xDB full, 0xDC lower half, 0xDF upper half
// block).
class Canvas {
 public:
  static constexpr Pen kDefaultPen{{0, 0, 0}, 1, PenStyle::Solid};
  static constexpr Brush kDefaultBrush{{255, 255, 255}, false};
  static constexpr Rgb kDefaultTextColour{0, 0, 0};
  static constexpr Rgb kDefaultBackgroundColour{255, 255, 255};

  virtual ~Canvas() = default;

  virtual Pen setPen(const Pen& pen) = 0;
  virtual Brush setBrush(const Brush& brush) = 0;
  virtual FontId setFont(FontId font) = 0;
  virtual Rgb setTextColour(Rgb colour) = 0;
  virtual Rgb setBackgroundColour(Rgb colour) = 0;
  virtual BackgroundMode setBackgroundMode(BackgroundMode mode) = 0;
  virtual TextAlign setTextAlign(TextAlign align) = 0;

  // Lines end one pixel short of their end point, as device-context lines do, so that a run of
  // lineTo calls draws every pixel once. Wide pens have round ends and joins.
  virtual void moveTo(int x, int y) = 0;
  virtual void lineTo(int x, int y) = 0;
  // A connected line through the points; leaves the current position alone.
  virtual void polyline(std::span<const Point> points) = 0;

  virtual void fillRect(const Rect& rect, Rgb colour) = 0;
  // The rectangle's outline with the current pen, on its outermost pixels; the inside is left
  // alone.
  virtual void frameRect(const Rect& rect) = 0;
  // The ellipse inscribed in the box: outline with the pen, inside filled with the brush.
  virtual void ellipse(const Rect& box) = 0;
  // Part of the ellipse inscribed in the box, drawn with the pen counter-clockwise from where the
  // ray from the centre through `start` meets it to where the ray through `end` does; the whole
  // ellipse when both rays coincide.
  virtual void arc(const Rect& box, Point start, Point end) = 0;

  // Draws the text at the reference point given by the alignment: its left edge, its right edge
  // (the text ends just before x) or its centre, and its top or its baseline. In opaque mode the
  // text's cell (textExtent wide, the font's cell height tall) is filled with the background
  // colour.
  virtual void textOut(int x, int y, std::string_view text) = 0;
  virtual Size textExtent(std::string_view text) = 0;

  // Replaces every pixel in the rectangle with its inverse colour; doing it twice restores it.
  virtual void invertRect(const Rect& rect) = 0;
  // Moves every pixel in the rectangle `percent` of the way towards the colour (0 leaves it, 100
  // paints the colour): what was drawn stays readable but reads as faded.
  virtual void veilRect(const Rect& rect, Rgb colour, int percent) = 0;
  // Moves the pixels of `area` by (dx, dy). Only pixels inside `clip` change; the strip the move
  // uncovers keeps its old contents.
  virtual void scroll(const Rect& area, int dx, int dy, const Rect& clip) = 0;
  void scroll(const Rect& area, int dx, int dy) { scroll(area, dx, dy, area); }
};

}  // namespace arv
