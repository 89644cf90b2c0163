// SVG output of the Canvas primitives.
#include "platform/svg_canvas.h"

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <numbers>
#include <string_view>
#include <utility>

#include "platform/code_pages.h"

namespace arv {

namespace {

// Writes drawing calls as SVG text. Each primitive appends elements to body_ using the pen, brush,
// font, colours and alignment set at that moment, so later changes of state leave earlier elements
// alone, and what is drawn later lies on top. Text is measured from the fixed advances of the font
// table, not from real glyphs. Scrolling wraps the whole body so far in a group and puts its clip
// paths in defs_; document() joins the two under a header.
struct SvgFont {
  FontId id;
  const char* family;
  // The height of a text's extent and of its opaque background; larger than pixelSize in every row
  // of the table.
  int cellHeight;
  int advance;  // the width of one character, as the desktop program lays texts out
  int pixelSize;
  // From the top of the cell down to the baseline, which is where SVG places text.
  int ascent;
  bool bold;
};

constexpr SvgFont kSvgFonts[] = {
    {FontId::System, "Liberation Sans, Arial, DejaVu Sans, sans-serif", 16, 8, 13, 13, false},
    {FontId::SmallFixed, "Liberation Mono, Courier New, monospace", 14, 8, 13, 11, false},
    {FontId::Fixed, "Liberation Mono, Courier New, monospace", 17, 8, 13, 13, false},
    {FontId::Title, "Liberation Sans, Arial, sans-serif", 24, 13, 22, 19, false},
    {FontId::LargeBold, "Liberation Sans, Arial, sans-serif", 28, 16, 25, 22, true},
    {FontId::OemFixed, "DejaVu Sans Mono, monospace", 12, 8, 11, 9, false},
};

const SvgFont& svgFont(FontId id) {
  for (const SvgFont& f : kSvgFonts) {
    if (f.id == id) return f;
  }
  // An id without a row gets the first font, so the result is always a valid reference into the
  // table.
  return kSvgFonts[0];
}

// Appends the parts in one go: chains of std::string + literal trip a false -Wrestrict in GCC 12.
std::string cat(std::initializer_list<std::string_view> parts) {
  std::string out;
  for (std::string_view part : parts) out.append(part);
  return out;
}

std::string colour(Rgb c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", c.r, c.g, c.b);
  return text;
}

// Takes one UTF-16 unit, so three bytes are the most it writes. U+00E9 becomes C3 A9, and U+20AC
// becomes E2 82 AC.
void appendUtf8(std::string& out, char16_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

// The text's bytes in their code page, as UTF-8 with XML's special characters escaped; control
// characters, which XML cannot hold, become spaces.
std::string escaped(std::string_view text, bool oem) {
  std::string out;
  for (char byte : text) {
    // Plain char may be signed; without the cast, byte 0xE9 could reach the code page lookup as a
    // negative number.
    const auto b = static_cast<uint8_t>(byte);
    const char16_t ch = oem ? oemToUnicode(b) : windowsAnsiToUnicode(b);
    switch (ch) {
      case u'<':
        out += "&lt;";
        break;
      case u'>':
        out += "&gt;";
        break;
      case u'&':
        out += "&amp;";
        break;
      case u'"':
        out += "&quot;";
        break;
      default:
        // A space rather than nothing keeps one character for each byte, which is how textExtent
        // counts the width.
        appendUtf8(out, ch < 0x20 ? u' ' : ch);
    }
  }
  return out;
}

// Right and bottom lie just outside the rectangle, so the size is a plain difference: left 10 and
// right 110 give a width of 100.
std::string rectAttributes(const Rect& r) {
  char text[96];
  std::snprintf(text, sizeof text, "x=\"%d\" y=\"%d\" width=\"%d\" height=\"%d\"", r.left, r.top,
                r.right - r.left, r.bottom - r.top);
  return text;
}

}  // namespace

SvgCanvas::SvgCanvas(int width, int height) : width_(width), height_(height) {}

// This setter and those below return the previous value, so a caller can put it back when done.
Pen SvgCanvas::setPen(const Pen& pen) { return std::exchange(pen_, pen); }
Brush SvgCanvas::setBrush(const Brush& brush) { return std::exchange(brush_, brush); }
FontId SvgCanvas::setFont(FontId font) { return std::exchange(font_, font); }
Rgb SvgCanvas::setTextColour(Rgb c) { return std::exchange(textColour_, c); }
Rgb SvgCanvas::setBackgroundColour(Rgb c) { return std::exchange(background_, c); }
BackgroundMode SvgCanvas::setBackgroundMode(BackgroundMode mode) {
  return std::exchange(backgroundMode_, mode);
}
TextAlign SvgCanvas::setTextAlign(TextAlign align) { return std::exchange(align_, align); }

// The text must begin with the 11 characters of fill="none", because ellipse() overwrites exactly
// those to fill its shape.
std::string SvgCanvas::strokeAttributes() const {
  std::string a = cat({"fill=\"none\" stroke=\"", colour(pen_.colour), "\" stroke-width=\"",
                       std::to_string(pen_.width), "\""});
  if (pen_.style == PenStyle::Dotted) a += " stroke-dasharray=\"1 1\"";
  if (pen_.width > 1) a += " stroke-linecap=\"round\" stroke-linejoin=\"round\"";
  return a;
}

void SvgCanvas::moveTo(int x, int y) { position_ = {x, y}; }

// Pixel-centred coordinates, so that one-pixel strokes cover whole pixels as on the screen.
void SvgCanvas::lineTo(int x, int y) {
  char text[128];
  std::snprintf(text, sizeof text, "<line x1=\"%d.5\" y1=\"%d.5\" x2=\"%d.5\" y2=\"%d.5\" ",
                position_.x, position_.y, x, y);
  body_ += cat({text, strokeAttributes(), "/>\n"});
  // The end becomes the start of the next lineTo, so a chain of calls draws a connected line.
  // polyline() neither reads nor moves this position.
  position_ = {x, y};
}

// A path of relative steps: a curve of a thousand points stays a few kilobytes.
void SvgCanvas::polyline(std::span<const Point> points) {
  if (points.empty()) return;
  char text[32];
  std::snprintf(text, sizeof text, "<path d=\"M%d.5 %d.5", points[0].x, points[0].y);
  body_ += text;
  // One letter serves all the steps, as SVG repeats a path command for further pairs of numbers.
  // Both ends of a step carry the same half pixel, so whole numbers are enough.
  if (points.size() > 1) body_ += 'l';
  for (size_t i = 1; i < points.size(); ++i) {
    const int dx = points[i].x - points[i - 1].x;
    const int dy = points[i].y - points[i - 1].y;
    // A minus sign separates numbers by itself.
    if (i == 1) {
      // The first step follows the letter directly and needs no space before it. The points
      // (10,20), (13,18), (12,25) come out as M10.5 20.5l3-2-1 7.
      std::snprintf(text, sizeof text, "%d%s%d", dx, dy < 0 ? "" : " ", dy);
    } else {
      std::snprintf(text, sizeof text, "%s%d%s%d", dx < 0 ? "" : " ", dx, dy < 0 ? "" : " ", dy);
    }
    body_ += text;
  }
  body_ += cat({"\" ", strokeAttributes(), "/>\n"});
}

void SvgCanvas::fillRect(const Rect& rect, Rgb c) {
  // Empty and reversed rectangles draw nothing; a negative width or height would be an error in
  // SVG.
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  body_ += cat({"<rect ", rectAttributes(rect), " fill=\"", colour(c), "\" stroke=\"none\"/>\n"});
}

void SvgCanvas::frameRect(const Rect& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // The stroke runs along the centres of the border pixels, so the outline is one less than the
  // rectangle each way: from 10 to 20 it starts at 10.5 and is 9 wide, and a one-pixel pen covers
  // pixels 10 to 19.
  const Rect inner{rect.left, rect.top, rect.right - 1, rect.bottom - 1};
  char text[128];
  std::snprintf(text, sizeof text, "<rect x=\"%d.5\" y=\"%d.5\" width=\"%d\" height=\"%d\" ",
                inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top);
  body_ += cat({text, strokeAttributes(), "/>\n"});
}

void SvgCanvas::ellipse(const Rect& box) {
  char text[160];
  std::snprintf(text, sizeof text, "<ellipse cx=\"%.1f\" cy=\"%.1f\" rx=\"%.1f\" ry=\"%.1f\" ",
                (box.left + box.right) / 2.0, (box.top + box.bottom) / 2.0,
                (box.right - box.left) / 2.0, (box.bottom - box.top) / 2.0);
  std::string a = strokeAttributes();
  // Swaps the leading fill="none" for the brush colour and keeps the stroke attributes after it.
  if (!brush_.hollow) a.replace(0, 11, cat({"fill=\"", colour(brush_.colour), "\""}));
  body_ += cat({text, a, "/>\n"});
}

void SvgCanvas::arc(const Rect& box, Point start, Point end) {
  // The start and end points only give directions from the centre and need not lie on the curve.
  // Dividing their offsets by the radii turns them into angles of the ellipse's own parameter,
  // which at() maps back to points on it.
  const double cx = (box.left + box.right) / 2.0;
  const double cy = (box.top + box.bottom) / 2.0;
  const double rx = (box.right - box.left) / 2.0;
  const double ry = (box.bottom - box.top) / 2.0;
  // Angles in screen terms: y grows downwards, so counter-clockwise means decreasing SVG angle.
  const double a0 = std::atan2(-(start.y - cy) / ry, (start.x - cx) / rx);
  const double a1 = std::atan2(-(end.y - cy) / ry, (end.x - cx) / rx);
  double sweep = a1 - a0;
  // Brings the sweep above 0 and up to a full turn: from 90 degrees to 0 the difference of -90
  // becomes 270, and equal directions give the whole ellipse.
  if (sweep <= 0) sweep += 2 * std::numbers::pi;
  auto at = [&](double a) { return std::pair{cx + rx * std::cos(a), cy - ry * std::sin(a)}; };
  const auto p0 = at(a0);
  // Neither half exceeds 180 degrees, so the large-arc flag in the path can stay 0; the other 0
  // makes SVG draw counter-clockwise on the screen.
  const auto pm = at(a0 + sweep / 2);
  const auto p1 = at(a0 + sweep);
  char text[256];
  // Two halves, so that a whole ellipse (sweep of 2 pi) is drawn too.
  std::snprintf(text, sizeof text,
                "<path d=\"M %.2f %.2f A %.2f %.2f 0 0 0 %.2f %.2f A %.2f %.2f 0 0 0 %.2f %.2f\" ",
                p0.first, p0.second, rx, ry, pm.first, pm.second, rx, ry, p1.first, p1.second);
  body_ += cat({text, strokeAttributes(), "/>\n"});
}

Size SvgCanvas::textExtent(std::string_view text) {
  const SvgFont& f = svgFont(font_);
  // One byte is one character in these code pages, so the byte count gives the width: three
  // characters in the Fixed font take 24 by 17.
  return {static_cast<int>(text.size()) * f.advance, f.cellHeight};
}

void SvgCanvas::textOut(int x, int y, std::string_view text) {
  const SvgFont& f = svgFont(font_);
  const Size extent = textExtent(text);
  int left = x;
  if (align_.horizontal == HorizontalAlign::Right) left = x - extent.width;
  // Five characters of the System font are 40 wide; with x at 100 they start at 100, at 60 when
  // right-aligned and at 80 when centred.
  if (align_.horizontal == HorizontalAlign::Centre) left = x - extent.width / 2;
  // With any vertical alignment other than Top, y is the baseline.
  const int top = align_.vertical == VerticalAlign::Top ? y : y - f.ascent;
  if (backgroundMode_ == BackgroundMode::Opaque) {
    // Written before the text, which would otherwise be covered by it. An empty text has no width,
    // and fillRect then writes nothing.
    fillRect({left, top, left + extent.width, top + extent.height}, background_);
  }
  char head[320];
  // textLength makes the viewer fit whichever font of the family list it finds to the measured
  // width, so the text matches its background and the layout around it.
  std::snprintf(head, sizeof head,
                "<text x=\"%d\" y=\"%d\" font-family=\"%s\" font-size=\"%d\"%s fill=\"%s\" "
                "textLength=\"%d\" lengthAdjust=\"spacingAndGlyphs\" xml:space=\"preserve\">",
                left, top + f.ascent, f.family, f.pixelSize, f.bold ? " font-weight=\"bold\"" : "",
                colour(textColour_).c_str(), extent.width);
  // Only the OemFixed font reads its bytes in the OEM code page; the others use the Windows ANSI
  // one.
  body_ += cat({head, escaped(text, font_ == FontId::OemFixed), "</text>\n"});
}

// The inverse of every colour is white minus it: a white rectangle blended by difference.
void SvgCanvas::veilRect(const Rect& rect, Rgb c, int percent) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  char opacity[32];
  // SVG takes the opacity as a fraction, so 30 percent is written as 0.30.
  std::snprintf(opacity, sizeof opacity, "%.2f", percent / 100.0);
  body_ += "<rect " + rectAttributes(rect) + " fill=\"" + colour(c) + "\" fill-opacity=\"" +
           opacity + "\" stroke=\"none\"/>\n";
}

void SvgCanvas::invertRect(const Rect& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return;
  // Inverting the same area twice brings the old colours back, since 255 - (255 - c) is c.
  body_ += cat({"<rect ", rectAttributes(rect),
                " fill=\"#ffffff\" style=\"mix-blend-mode:difference\"/>\n"});
}

// What has been drawn becomes a group; a copy of its `area` moved by (dx, dy) and clipped to
// `clip` is laid over it, as the pixels of a window would move.
void SvgCanvas::scroll(const Rect& area, int dx, int dy, const Rect& clip) {
  const int drawn = newId();
  const int source = newId();
  const int target = newId();
  const Rect moved{area.left + dx, area.top + dy, area.right + dx, area.bottom + dy};
  // Scrolling an area 100 wide by dx -10, clipped to itself, moves it to -10..90 and leaves 0..90
  // to be painted. The strip from 90 to 100 keeps its old picture until the caller redraws it.
  const Rect into{std::max(moved.left, clip.left), std::max(moved.top, clip.top),
                  std::min(moved.right, clip.right), std::min(moved.bottom, clip.bottom)};
  // This clip is applied inside the translated group, so it is in the coordinates before the move;
  // the one for the target sits outside that group and is in final coordinates.
  defs_ += cat({"<clipPath id=\"c", std::to_string(source), "\"><rect ", rectAttributes(area),
                "/></clipPath>\n"});
  defs_ += cat({"<clipPath id=\"c", std::to_string(target), "\"><rect ", rectAttributes(into),
                "/></clipPath>\n"});
  const std::string id = cat({"g", std::to_string(drawn)});
  // cat() builds a new string before the assignment, so body_ can be one of its own parts. Each
  // further scroll nests the earlier groups one level deeper, and the fresh ids keep their
  // references apart.
  body_ = cat({"<g id=\"", id, "\">\n", body_, "</g>\n<g clip-path=\"url(#c",
               std::to_string(target), ")\"><g transform=\"translate(", std::to_string(dx), " ",
               std::to_string(dy), ")\"><use xlink:href=\"#", id, "\" clip-path=\"url(#c",
               std::to_string(source), ")\"/></g></g>\n"});
}

// Changes nothing, so it can be called between drawing steps. The xlink namespace in the header is
// needed by the references that scroll() writes.
std::string SvgCanvas::document() const {
  char head[256];
  std::snprintf(head, sizeof head,
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                "<svg xmlns=\"http://www.w3.org/2000/svg\" "
                "xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"%d\" height=\"%d\" "
                "viewBox=\"0 0 %d %d\" shape-rendering=\"crispEdges\">\n",
                width_, height_, width_, height_);
  std::string out = head;
  if (!defs_.empty()) out += cat({"<defs>\n", defs_, "</defs>\n"});
  out += body_;
  out += "</svg>\n";
  return out;
}

}  // namespace arv
