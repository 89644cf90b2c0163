// The recording canvas: drawing state, records and the pixel grid.
#include "support/recording_canvas.h"

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace arv::test {
namespace {

// Stands in for a window's canvas: a drawing call stores a record with the current pen, font or
// colours, and most calls also change a grid of pixels held row by row. Records keep the
// coordinates as the caller gave them, while the pixel work is clipped to the grid, so a drawing
// outside the canvas can still be found by the queries. The surface wraps one such canvas and
// holds a lock from beginDrawing to endDrawing, resetting the drawing state in between but leaving
// records and pixels to build up.
bool contains(const Rect& r, int x, int y) {
  return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

}  // namespace

namespace {

// Each font's fixed advance per character and cell height.
struct FontMetrics {
  FontId font;
  int advance;
  int cellHeight;
};

constexpr FontMetrics kFontMetrics[] = {
    {FontId::System, 7, 16}, {FontId::SmallFixed, 8, 14}, {FontId::Fixed, 10, 17},
    {FontId::Title, 11, 24}, {FontId::LargeBold, 15, 28}, {FontId::OemFixed, 8, 12},
};

const FontMetrics& metricsOf(FontId font) {
  for (const FontMetrics& m : kFontMetrics) {
    if (m.font == font) return m;
  }
  // A font without a row in the table is measured as the first one, System.
  return kFontMetrics[0];
}

}  // namespace

int RecordingCanvas::advance(FontId font) { return metricsOf(font).advance; }

int RecordingCanvas::cellHeight(FontId font) { return metricsOf(font).cellHeight; }

RecordingCanvas::RecordingCanvas(int width, int height, Rgb background)
    : width_(width), height_(height), pixels_(static_cast<size_t>(width * height), background) {}

Pen RecordingCanvas::setPen(const Pen& pen) {
  Pen old = pen_;
  pen_ = pen;
  // A narrower pen is raised to one pixel here, before it is recorded, so a line drawn with width
  // 0 is found by linesWith under width 1.
  if (pen_.width < 1) pen_.width = 1;
  return old;
}
Brush RecordingCanvas::setBrush(const Brush& brush) { return std::exchange(brush_, brush); }
FontId RecordingCanvas::setFont(FontId font) { return std::exchange(font_, font); }
Rgb RecordingCanvas::setTextColour(Rgb colour) { return std::exchange(textColour_, colour); }
Rgb RecordingCanvas::setBackgroundColour(Rgb colour) {
  return std::exchange(backgroundColour_, colour);
}
BackgroundMode RecordingCanvas::setBackgroundMode(BackgroundMode mode) {
  return std::exchange(backgroundMode_, mode);
}
TextAlign RecordingCanvas::setTextAlign(TextAlign align) { return std::exchange(align_, align); }

void RecordingCanvas::plot(int x, int y, Rgb colour) {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[static_cast<size_t>(y * width_ + x)] = colour;
}

void RecordingCanvas::stamp(int x, int y) {
  if (pen_.width == 1) {
    plot(x, y, pen_.colour);
    return;
  }
  // Width 3 covers offsets -1 to 1. An even width has no middle pixel and leans up and left: width
  // 2 covers -1 and 0.
  const int from = -(pen_.width / 2);
  for (int dy = from; dy < from + pen_.width; ++dy) {
    for (int dx = from; dx < from + pen_.width; ++dx) plot(x + dx, y + dy, pen_.colour);
  }
}

// Bresenham's algorithm, with err weighing the steps in x against those in y. From (0,0) to (3,1),
// dx is 3, dy is -1 and err starts at 2; the pixels drawn are (0,0), (1,0) and (2,1). The end
// point is left out, so a joined segment draws it as its own start, and a line of zero length
// draws nothing.
void RecordingCanvas::plotLine(Point a, Point b) {
  const int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
  const int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
  int err = dx + dy;
  const bool dotted = pen_.style == PenStyle::Dotted;
  for (int x = a.x, y = a.y; x != b.x || y != b.y;) {
    if (!dotted || dotPhase_ % 2 == 0) stamp(x, y);
    // The phase advances on skipped pixels too and carries over to the next lineTo, so dots run
    // evenly round a corner. It starts again at moveTo and polyline.
    ++dotPhase_;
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

void RecordingCanvas::moveTo(int x, int y) {
  position_ = {x, y};
  dotPhase_ = 0;
}

void RecordingCanvas::lineTo(int x, int y) {
  lines_.push_back({position_, {x, y}, pen_});
  plotLine(position_, {x, y});
  position_ = {x, y};
}

// Works apart from the current position: it neither starts there nor moves it. Each segment
// becomes a line record of its own, and fewer than two points record nothing.
void RecordingCanvas::polyline(std::span<const Point> points) {
  dotPhase_ = 0;
  for (size_t i = 1; i < points.size(); ++i) {
    lines_.push_back({points[i - 1], points[i], pen_});
    plotLine(points[i - 1], points[i]);
  }
}

void RecordingCanvas::fillRect(const Rect& rect, Rgb colour) {
  fills_.push_back({rect, colour});
  for (int y = rect.top; y < rect.bottom; ++y) {
    for (int x = rect.left; x < rect.right; ++x) plot(x, y, colour);
  }
}

void RecordingCanvas::frameRect(const Rect& rect) {
  shapes_.push_back({ShapeKind::Frame, rect, pen_, brush_, {}, {}});
  for (int ring = 0; ring < pen_.width; ++ring) {
    const Rect r{rect.left + ring, rect.top + ring, rect.right - ring, rect.bottom - ring};
    // Stops once the rings meet in the middle. A 4 by 4 rectangle with a pen of width 3 gets rings
    // of 4 and 2 pixels, and the third would be empty.
    if (r.right <= r.left || r.bottom <= r.top) break;
    for (int x = r.left; x < r.right; ++x) {
      plot(x, r.top, pen_.colour);
      plot(x, r.bottom - 1, pen_.colour);
    }
    for (int y = r.top; y < r.bottom; ++y) {
      plot(r.left, y, pen_.colour);
      plot(r.right - 1, y, pen_.colour);
    }
  }
}

void RecordingCanvas::ellipse(const Rect& box) {
  shapes_.push_back({ShapeKind::Ellipse, box, pen_, brush_, {}, {}});
}

void RecordingCanvas::arc(const Rect& box, Point start, Point end) {
  shapes_.push_back({ShapeKind::Arc, box, pen_, brush_, start, end});
}

Size RecordingCanvas::textExtent(std::string_view text) {
  // The width counts bytes, so a character encoded in several bytes takes several advances.
  return {advance(font_) * static_cast<int>(text.size()), cellHeight(font_)};
}

void RecordingCanvas::textOut(int x, int y, std::string_view text) {
  const Size extent = textExtent(text);
  // The reference point is turned into the cell's top left corner. Two characters in the Fixed
  // font make a cell of 20 by 17: centred at x = 100 it starts at 90, and with the baseline at y =
  // 50 its top is 50 - 17 * 3 / 4 = 38.
  int left = x;
  if (align_.horizontal == HorizontalAlign::Right) left = x - extent.width;
  if (align_.horizontal == HorizontalAlign::Centre) left = x - extent.width / 2;
  // The baseline sits a quarter of the cell above its bottom.
  const int top = align_.vertical == VerticalAlign::Baseline ? y - extent.height * 3 / 4 : y;
  const Rect box{left, top, left + extent.width, top + extent.height};
  texts_.push_back({{x, y},
                    std::string(text),
                    align_,
                    font_,
                    textColour_,
                    backgroundColour_,
                    backgroundMode_,
                    box});
  // Transparent text leaves the pixels alone, so it can be found only through its record.
  if (backgroundMode_ != BackgroundMode::Opaque) return;
  for (int py = box.top; py < box.bottom; ++py) {
    for (int px = box.left; px < box.right; ++px) plot(px, py, backgroundColour_);
  }
}

void RecordingCanvas::veilRect(const Rect& rect, Rgb colour, int percent) {
  veils_.push_back({rect, colour});
  // The loops are clamped to the canvas because the pixels are indexed directly, without the
  // bounds check in plot.
  for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, height_); ++y) {
    for (int x = std::max(rect.left, 0); x < std::min(rect.right, width_); ++x) {
      Rgb& p = pixels_[static_cast<size_t>(y * width_ + x)];
      p = blended(p, colour, percent);
    }
  }
}

void RecordingCanvas::invertRect(const Rect& rect) {
  shapes_.push_back({ShapeKind::Invert, rect, pen_, brush_, {}, {}});
  for (int y = std::max(rect.top, 0); y < std::min(rect.bottom, height_); ++y) {
    for (int x = std::max(rect.left, 0); x < std::min(rect.right, width_); ++x) {
      Rgb& p = pixels_[static_cast<size_t>(y * width_ + x)];
      // Inverting the same area twice restores its pixels, but leaves two records.
      p = {static_cast<uint8_t>(255 - p.r), static_cast<uint8_t>(255 - p.g),
           static_cast<uint8_t>(255 - p.b)};
    }
  }
}

void RecordingCanvas::scroll(const Rect& area, int dx, int dy, const Rect& clip) {
  scrolls_.push_back({area, dx, dy, clip});
  const Rect source{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width_),
                    std::min(area.bottom, height_)};
  if (source.right <= source.left || source.bottom <= source.top) return;
  // The moved pixels land where both the clip and the image allow.
  const Rect target{std::max({source.left + dx, clip.left, 0}),
                    std::max({source.top + dy, clip.top, 0}),
                    std::min({source.right + dx, clip.right, width_}),
                    std::min({source.bottom + dy, clip.bottom, height_})};
  if (target.right <= target.left || target.bottom <= target.top) return;
  const size_t w = static_cast<size_t>(target.right - target.left);
  // Source and target usually overlap, so the pixels are gathered in a buffer first. Copying in
  // place could read rows that had already been overwritten.
  std::vector<Rgb> moved(w * static_cast<size_t>(target.bottom - target.top));
  for (int y = target.top; y < target.bottom; ++y) {
    // Stepping back by dx and dy stays inside the image, because the target was cut from the
    // shifted source.
    const Rgb* from = &pixels_[static_cast<size_t>((y - dy) * width_ + target.left - dx)];
    std::copy(from, from + w, &moved[static_cast<size_t>(y - target.top) * w]);
  }
  for (int y = target.top; y < target.bottom; ++y) {
    const Rgb* from = &moved[static_cast<size_t>(y - target.top) * w];
    std::copy(from, from + w, &pixels_[static_cast<size_t>(y * width_ + target.left)]);
  }
}

// Must cover each piece of state that the setters and line calls change; one left out would leak
// from one drawing on the surface into the next.
void RecordingCanvas::resetState() {
  pen_ = kDefaultPen;
  brush_ = kDefaultBrush;
  font_ = FontId::System;
  textColour_ = kDefaultTextColour;
  backgroundColour_ = kDefaultBackgroundColour;
  backgroundMode_ = BackgroundMode::Opaque;
  align_ = {};
  position_ = {};
  dotPhase_ = 0;
}

void RecordingCanvas::clearRecords() {
  texts_.clear();
  lines_.clear();
  fills_.clear();
  veils_.clear();
  scrolls_.clear();
  shapes_.clear();
}

std::optional<TextRecord> RecordingCanvas::textAt(int x, int y) const {
  for (auto it = texts_.rbegin(); it != texts_.rend(); ++it) {
    if (it->at == Point{x, y}) return *it;
  }
  return std::nullopt;
}

std::vector<TextRecord> RecordingCanvas::textsAt(int x, int y) const {
  std::vector<TextRecord> found;
  for (const TextRecord& t : texts_) {
    if (t.at == Point{x, y}) found.push_back(t);
  }
  return found;
}

// Searches from the newest record and looks at text only, so a fill painted over the cell later
// does not hide the text from this query.
std::optional<TextRecord> RecordingCanvas::textCovering(int x, int y) const {
  for (auto it = texts_.rbegin(); it != texts_.rend(); ++it) {
    if (contains(it->box, x, y)) return *it;
  }
  return std::nullopt;
}

bool RecordingCanvas::hasText(std::string_view text) const {
  return std::any_of(texts_.begin(), texts_.end(),
                     [&](const TextRecord& t) { return t.text == text; });
}

std::vector<LineRecord> RecordingCanvas::linesWith(Rgb colour, int width) const {
  std::vector<LineRecord> found;
  for (const LineRecord& l : lines_) {
    if (l.pen.colour == colour && l.pen.width == width) found.push_back(l);
  }
  return found;
}

std::vector<ShapeRecord> RecordingCanvas::shapesOf(ShapeKind kind) const {
  std::vector<ShapeRecord> found;
  for (const ShapeRecord& s : shapes_) {
    if (s.kind == kind) found.push_back(s);
  }
  return found;
}

Rgb RecordingCanvas::pixel(int x, int y) const {
  // Outside the canvas the answer is a default Rgb, which countPixels also counts when asked for
  // that colour over an area reaching past the edge.
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
  return pixels_[static_cast<size_t>(y * width_ + x)];
}

int RecordingCanvas::countPixels(Rgb colour, const Rect& area) const {
  int count = 0;
  for (int y = area.top; y < area.bottom; ++y) {
    for (int x = area.left; x < area.right; ++x) count += pixel(x, y) == colour ? 1 : 0;
  }
  return count;
}

void RecordingSurface::invalidateArea(const Rect& area, bool erase) {
  (void)erase;
  // Uses a mutex apart from the drawing lock, so a repaint can be requested while a drawing is in
  // progress, even from the drawing thread itself.
  std::lock_guard<std::mutex> lock(invalidMutex_);
  invalidations_.push_back(area);
}

std::vector<Rect> RecordingSurface::invalidations() const {
  std::lock_guard<std::mutex> lock(invalidMutex_);
  return invalidations_;
}

Canvas& RecordingSurface::beginDrawing() {
  // Stays locked until endDrawing, which must follow on the same thread. The mutex is not
  // recursive, so a drawing must not start another on this surface.
  mutex_.lock();
  canvas_.resetState();
  return canvas_;
}

void RecordingSurface::endDrawing() {
  // Counted before the unlock, so that drawings on different threads cannot update the counter at
  // once.
  ++drawings_;
  mutex_.unlock();
}

}  // namespace arv::test
