// A canvas for the main gauge tests: keeps a pixel image of what fills and one-pixel lines
// cover, and records every primitive and text with the attributes it was drawn with. And a
// window surface that lends it, counting drawings and invalidations.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "platform/window_surface.h"

namespace arv::test {

// Stands in for a real canvas by remembering what it is told: setters store an attribute and
// return the previous one, and the recorded drawing calls copy the attributes current at that
// moment into public lists. Fills, frames, veils, inversions, scrolls and one-pixel lines also
// change an 800 x 560 pixel array; ellipses, arcs and texts do not. GaugeSurface lends one such
// canvas per drawing, holding its mutex from beginDrawing to endDrawing. Records and pixels carry
// over from drawing to drawing, while attributes start again at their defaults.
class GaugeCanvas : public Canvas {
 public:
  struct Line {
    Point from, to;
    Pen pen;
  };
  struct Text {
    int x, y;
    std::string text;
    FontId font;
    TextAlign align;
    Rgb colour, background;
  };
  struct Arc {
    Rect box;
    Point start, end;
    Pen pen;
  };
  struct Ellipse {
    Rect box;
    Pen pen;
    Brush brush;
  };

  static constexpr int kWidth = 800, kHeight = 560;
  static constexpr Rgb kBackground{220, 220, 220};

  GaugeCanvas() : pixels_(kWidth * kHeight, kBackground) {}

  Pen setPen(const Pen& pen) override { return std::exchange(pen_, pen); }
  Brush setBrush(const Brush& brush) override { return std::exchange(brush_, brush); }
  FontId setFont(FontId font) override { return std::exchange(font_, font); }
  Rgb setTextColour(Rgb colour) override { return std::exchange(textColour_, colour); }
  Rgb setBackgroundColour(Rgb colour) override { return std::exchange(background_, colour); }
  BackgroundMode setBackgroundMode(BackgroundMode mode) override {
    return std::exchange(mode_, mode);
  }
  TextAlign setTextAlign(TextAlign align) override { return std::exchange(align_, align); }

  void moveTo(int x, int y) override { position_ = {x, y}; }
  // The end point becomes the new position, so a chain of calls draws a connected path from the
  // last moveTo.
  void lineTo(int x, int y) override {
    line(position_, {x, y});
    position_ = {x, y};
  }
  // Starting at 1 means that an empty span or a single point draws nothing. The position used by
  // lineTo is left where it was.
  void polyline(std::span<const Point> points) override {
    for (size_t i = 1; i < points.size(); ++i) line(points[i - 1], points[i]);
  }
  // Right and bottom are exclusive: {0, 0, 10, 5} covers 50 pixels. The record keeps the rectangle
  // as passed, even where plot drops pixels outside the image.
  void fillRect(const Rect& r, Rgb colour) override {
    fills.push_back({r, colour});
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) plot(x, y, colour);
    }
  }
  // The outline lies inside the rectangle, hence the - 1 on the exclusive right and bottom. It is
  // one pixel thick whatever the pen's width.
  void frameRect(const Rect& r) override {
    frames.push_back({r, pen_});
    for (int x = r.left; x < r.right; ++x) {
      plot(x, r.top, pen_.colour);
      plot(x, r.bottom - 1, pen_.colour);
    }
    for (int y = r.top; y < r.bottom; ++y) {
      plot(r.left, y, pen_.colour);
      plot(r.right - 1, y, pen_.colour);
    }
  }
  void ellipse(const Rect& box) override { ellipses.push_back({box, pen_, brush_}); }
  void arc(const Rect& box, Point start, Point end) override {
    arcs.push_back({box, start, end, pen_});
  }
  void textOut(int x, int y, std::string_view text) override {
    texts.push_back({x, y, std::string(text), font_, align_, textColour_, background_});
  }
  // Every byte counts as 8 x 16 pixels whatever the font, so five characters measure 40 x 16 and
  // layouts stay predictable.
  Size textExtent(std::string_view text) override {
    return {8 * static_cast<int>(text.size()), 16};
  }
  void veilRect(const Rect& r, Rgb colour, int percent) override {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) plot(x, y, blended(pixel(x, y), colour, percent));
    }
  }
  // Inverting the same area twice restores it: 220 becomes 35, then 220 again.
  void invertRect(const Rect& r) override {
    for (int y = r.top; y < r.bottom; ++y) {
      for (int x = r.left; x < r.right; ++x) {
        const Rgb c = pixel(x, y);
        plot(x, y,
             {static_cast<uint8_t>(255 - c.r), static_cast<uint8_t>(255 - c.g),
              static_cast<uint8_t>(255 - c.b)});
      }
    }
  }
  void scroll(const Rect& area, int dx, int dy, const Rect& clip) override {
    // Reading from a copy keeps overlapping moves right. With dx = 1 and no copy, the left column
    // would be smeared across the whole row.
    const std::vector<Rgb> before = pixels_;
    for (int y = area.top; y < area.bottom; ++y) {
      for (int x = area.left; x < area.right; ++x) {
        const int tx = x + dx, ty = y + dy;
        // The clip limits the target only. The source needs its own inside() check because the
        // copy is indexed directly, whereas plot guards the write.
        if (tx >= clip.left && tx < clip.right && ty >= clip.top && ty < clip.bottom &&
            inside(x, y)) {
          plot(tx, ty, before[static_cast<size_t>(y * kWidth + x)]);
        }
      }
    }
  }
  using Canvas::scroll;

  // A point outside the image reads as background, so it can't be told from an unpainted pixel.
  Rgb pixel(int x, int y) const {
    return inside(x, y) ? pixels_[static_cast<size_t>(y * kWidth + x)] : kBackground;
  }

  // The texts drawn with their reference point at (x, y), oldest first.
  std::vector<Text> textsAt(int x, int y) const {
    std::vector<Text> found;
    for (const Text& t : texts) {
      if (t.x == x && t.y == y) found.push_back(t);
    }
    return found;
  }
  std::optional<Text> lastTextAt(int x, int y) const {
    auto found = textsAt(x, y);
    if (found.empty()) return std::nullopt;
    return found.back();
  }
  bool hasText(std::string_view text) const {
    return std::any_of(texts.begin(), texts.end(), [&](const Text& t) { return t.text == text; });
  }
  // The lines drawn with a pen of this colour and width, oldest first.
  std::vector<Line> linesWith(Rgb colour, int width) const {
    std::vector<Line> found;
    for (const Line& l : lines) {
      if (l.pen.colour == colour && l.pen.width == width) found.push_back(l);
    }
    return found;
  }
  // Drops the records only; pixels, attributes and the current position stay.
  void forget() {
    lines.clear();
    texts.clear();
    fills.clear();
    frames.clear();
    arcs.clear();
    ellipses.clear();
  }
  void resetAttributes() {
    pen_ = kDefaultPen;
    brush_ = kDefaultBrush;
    font_ = FontId::System;
    textColour_ = kDefaultTextColour;
    background_ = kDefaultBackgroundColour;
    mode_ = BackgroundMode::Opaque;
    align_ = {};
  }

  std::vector<Line> lines;
  std::vector<Text> texts;
  std::vector<std::pair<Rect, Rgb>> fills;
  std::vector<std::pair<Rect, Pen>> frames;
  std::vector<Arc> arcs;
  std::vector<Ellipse> ellipses;

 private:
  static bool inside(int x, int y) { return x >= 0 && x < kWidth && y >= 0 && y < kHeight; }
  void plot(int x, int y, Rgb colour) {
    if (inside(x, y)) pixels_[static_cast<size_t>(y * kWidth + x)] = colour;
  }
  // Wide lines are only recorded; one-pixel ones are also plotted, without their end point.
  void line(Point a, Point b) {
    // Recorded before the width test, so wide lines are still found by linesWith.
    lines.push_back({a, b, pen_});
    if (pen_.width != 1) return;
    // Bresenham's algorithm with dy kept negative. From (0, 0) to (4, 2), dx = 4, dy = -2 and err
    // starts at 2; the pixels are (0, 0), (1, 1), (2, 1) and (3, 2). Equal end points plot
    // nothing.
    const int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    const int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    for (int x = a.x, y = a.y; x != b.x || y != b.y;) {
      plot(x, y, pen_.colour);
      // Both tests must see the same doubled error, taken before either update; when both hold,
      // the step is diagonal.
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

  std::vector<Rgb> pixels_;
  Pen pen_ = kDefaultPen;
  Brush brush_ = kDefaultBrush;
  FontId font_ = FontId::System;
  Rgb textColour_ = kDefaultTextColour;
  Rgb background_ = kDefaultBackgroundColour;
  BackgroundMode mode_ = BackgroundMode::Opaque;
  TextAlign align_;
  Point position_;
};

// A window surface on one GaugeCanvas that keeps its pixels between drawings, as the backing
// image does, under one mutex.
class GaugeSurface : public WindowSurface {
 public:
  // Takes no lock, which is why the counter is atomic.
  void invalidateArea(const Rect&, bool) override { ++invalidations; }
  void takeFocus() override {}
  int surfaceHeight() const override { return GaugeCanvas::kHeight; }

  GaugeCanvas canvas;  // outside a drawing, only while no other thread draws
  int drawings = 0;    // counted under the mutex
  std::atomic<int> invalidations{0};

 protected:
  // Returns with the mutex held, so each call needs its endDrawing on the same thread, and a
  // nested drawing must not be started. Counting and resetting come after the lock because both
  // touch shared state.
  Canvas& beginDrawing() override {
    mutex_.lock();
    ++drawings;
    canvas.resetAttributes();
    return canvas;
  }
  void endDrawing() override { mutex_.unlock(); }

 private:
  std::mutex mutex_;
};

}  // namespace arv::test
