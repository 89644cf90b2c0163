// A Canvas for display tests without a window system: it records every text, line, fill and
// shape with the drawing state of the moment, and rasterises lines, fills, frames, inversions,
// scrolls and opaque text cells into a pixel grid, so tests can ask what text is at a point and
// what colour a pixel has. RecordingSurface is a WindowSurface over one.
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "platform/window_surface.h"

namespace arv::test {

struct TextRecord {
  Point at;  // the reference point given to textOut
  std::string text;
  TextAlign align;
  FontId font = FontId::System;
  Rgb colour;
  Rgb background;
  BackgroundMode backgroundMode = BackgroundMode::Opaque;
  Rect box;  // the text's cell on the canvas, from the fixed metrics below
};

struct LineRecord {
  Point from;
  Point to;
  Pen pen;
};

struct FillRecord {
  Rect rect;
  Rgb colour;
};

struct ScrollRecord {
  Rect area;
  int dx = 0;
  int dy = 0;
  Rect clip;
};

enum class ShapeKind { Frame, Ellipse, Arc, Invert };

struct ShapeRecord {
  ShapeKind kind = ShapeKind::Frame;
  Rect rect;
  Pen pen;
  Brush brush;
  Point start;  // arcs only
  Point end;
};

class RecordingCanvas : public Canvas {
 public:
  // Every font has a fixed advance per character, so text widths are predictable.
  static int advance(FontId font);
  static int cellHeight(FontId font);

  explicit RecordingCanvas(int width = 800, int height = 560, Rgb background = {220, 220, 220});

  Pen setPen(const Pen& pen) override;
  Brush setBrush(const Brush& brush) override;
  FontId setFont(FontId font) override;
  Rgb setTextColour(Rgb colour) override;
  Rgb setBackgroundColour(Rgb colour) override;
  BackgroundMode setBackgroundMode(BackgroundMode mode) override;
  TextAlign setTextAlign(TextAlign align) override;

  // One-pixel lines are plotted exactly, ending one pixel short; a wider pen stamps a square of
  // its width centred on each pixel of that path.
  void moveTo(int x, int y) override;
  void lineTo(int x, int y) override;
  void polyline(std::span<const Point> points) override;
  void fillRect(const Rect& rect, Rgb colour) override;
  // One ring of outermost pixels per pen pixel, inward.
  void frameRect(const Rect& rect) override;
  // Ellipses and arcs are recorded, not rasterised.
  void ellipse(const Rect& box) override;
  void arc(const Rect& box, Point start, Point end) override;
  // Opaque text fills its cell with the background colour; glyphs are not rasterised.
  void textOut(int x, int y, std::string_view text) override;
  Size textExtent(std::string_view text) override;
  void invertRect(const Rect& rect) override;
  void veilRect(const Rect& rect, Rgb colour, int percent) override;
  void scroll(const Rect& area, int dx, int dy, const Rect& clip) override;
  using Canvas::scroll;

  // Back to a fresh device context's state; records and pixels stay.
  void resetState();
  // Forgets what was recorded; pixels stay.
  void clearRecords();

  const std::vector<TextRecord>& texts() const { return texts_; }
  const std::vector<LineRecord>& lines() const { return lines_; }
  const std::vector<FillRecord>& fills() const { return fills_; }
  const std::vector<FillRecord>& veils() const { return veils_; }
  const std::vector<ScrollRecord>& scrolls() const { return scrolls_; }
  const std::vector<ShapeRecord>& shapes() const { return shapes_; }

  // The last text drawn with the reference point (x, y), or nothing.
  std::optional<TextRecord> textAt(int x, int y) const;
  // Every text drawn with that reference point, oldest first.
  std::vector<TextRecord> textsAt(int x, int y) const;
  // The last text whose cell covers pixel (x, y): what a reader sees there.
  std::optional<TextRecord> textCovering(int x, int y) const;
  // Whether any text drawn was exactly this one.
  bool hasText(std::string_view text) const;
  // The lines drawn with a pen of this colour and width, oldest first.
  std::vector<LineRecord> linesWith(Rgb colour, int width) const;
  // The frames, ellipses, arcs or inversions drawn, oldest first.
  std::vector<ShapeRecord> shapesOf(ShapeKind kind) const;

  Rgb pixel(int x, int y) const;
  int countPixels(Rgb colour, const Rect& area) const;
  int width() const { return width_; }
  int height() const { return height_; }

  FontId font() const { return font_; }
  Pen pen() const { return pen_; }
  TextAlign textAlign() const { return align_; }
  Rgb textColour() const { return textColour_; }
  Rgb backgroundColour() const { return backgroundColour_; }
  BackgroundMode backgroundMode() const { return backgroundMode_; }

 private:
  void plot(int x, int y, Rgb colour);
  void plotLine(Point a, Point b);
  void stamp(int x, int y);

  int width_;
  int height_;
  std::vector<Rgb> pixels_;
  Pen pen_ = kDefaultPen;
  Brush brush_ = kDefaultBrush;
  FontId font_ = FontId::System;
  Rgb textColour_ = kDefaultTextColour;
  Rgb backgroundColour_ = kDefaultBackgroundColour;
  BackgroundMode backgroundMode_ = BackgroundMode::Opaque;
  TextAlign align_;
  Point position_;
  int dotPhase_ = 0;

  std::vector<TextRecord> texts_;
  std::vector<LineRecord> lines_;
  std::vector<FillRecord> fills_;
  std::vector<FillRecord> veils_;  // the colour each was veiled towards
  std::vector<ScrollRecord> scrolls_;
  std::vector<ShapeRecord> shapes_;
};

// A window surface whose canvas is a RecordingCanvas: each withCanvas starts from a fresh
// drawing state, as a new device context does. Counts drawings and keeps repaint requests.
class RecordingSurface : public WindowSurface {
 public:
  explicit RecordingSurface(int height = 560, Rgb background = {220, 220, 220})
      : canvas_(kWidth, height, background) {}

  void invalidateArea(const Rect& area, bool erase) override;
  void takeFocus() override { ++focusRequests_; }
  int surfaceHeight() const override { return canvas_.height(); }

  // A drawing on the canvas with its earlier records dropped first: a threaded run paints
  // thousands of times, and the records would pile up.
  template <typename Paint>
  void paintAfresh(Paint&& paint) {
    withCanvas([&](Canvas& c) {
      canvas_.clearRecords();
      paint(c);
    });
  }

  // Read these only while no other thread draws.
  RecordingCanvas& canvas() { return canvas_; }
  int drawings() const { return drawings_; }
  int focusRequests() const { return focusRequests_; }
  std::vector<Rect> invalidations() const;

 protected:
  Canvas& beginDrawing() override;
  void endDrawing() override;

 private:
  std::mutex mutex_;
  RecordingCanvas canvas_;
  int drawings_ = 0;
  int focusRequests_ = 0;
  mutable std::mutex invalidMutex_;
  std::vector<Rect> invalidations_;
};

}  // namespace arv::test
