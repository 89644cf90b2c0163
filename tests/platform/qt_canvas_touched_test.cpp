// What a canvas reports as touched, and so what the window repaints after a drawing: every pixel
// each operation changes lies inside it.
#include <gtest/gtest.h>

#include <QImage>
#include <functional>
#include <optional>
#include <string>

#include "image_probe.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/text_cells.h"

namespace arv {
namespace {

constexpr Rgb kGrey{220, 220, 220};
constexpr Rgb kRed{245, 20, 20};

// The smallest rectangle of the pixels that differ between two images of the same size.
std::optional<QRect> changedArea(const QImage& before, const QImage& after) {
  // Stays empty as long as no pixel differs, which keeps an unchanged image apart from a change of
  // one pixel.
  std::optional<QRect> area;
  for (int y = 0; y < before.height(); ++y) {
    for (int x = 0; x < before.width(); ++x) {
      if (before.pixel(x, y) == after.pixel(x, y)) continue;
      // A QRect united with a 1 x 1 rectangle grows just enough to hold it: (3, 4) and then (6, 5)
      // give x 3..6 and y 4..5.
      area = area ? *area | QRect(x, y, 1, 1) : QRect(x, y, 1, 1);
    }
  }
  return area;
}

TEST(QtCanvasTouched, holdsEveryPixelEachOperationChanges) {
  static QtFontSet fonts;
  struct Case {
    const char* name;
    std::function<void(Canvas&)> draw;
  };
  // Every case runs on an image and a canvas of its own, so pens, fonts and alignments set in one
  // do not reach the next.
  const Case cases[] = {
      {"fill",
       [](Canvas& c) {
         c.fillRect({10, 20, 40, 35}, kRed);
       }},
      {"thin line", [](Canvas& c) { c.moveTo(5, 5), c.lineTo(90, 70); }},
      {"wide line",
       [](Canvas& c) {
         c.setPen({kRed, 5}), c.moveTo(90, 10), c.lineTo(20, 80);
       }},
      {"polyline",
       [](Canvas& c) {
         const Point points[] = {{30, 30}, {120, 40}, {60, 110}};
         c.setPen({kRed, 3});
         c.polyline(points);
       }},
      {"frame",
       [](Canvas& c) {
         c.setPen({kRed, 4}), c.frameRect({20, 20, 100, 90});
       }},
      {"ellipse",
       [](Canvas& c) {
         c.setPen({kRed, 2});
         c.setBrush(Brush{kRed, false});
         c.ellipse({30, 30, 130, 100});
       }},
      {"arc",
       [](Canvas& c) {
         c.setPen({kRed, 3}), c.arc({20, 20, 140, 120}, {140, 70}, {20, 70});
       }},
      {"opaque text", [](Canvas& c) { c.textOut(20, 40, "Wg|j 123 "); }},
      {"title text", [](Canvas& c) { c.setFont(FontId::Title), c.textOut(60, 60, "WWj"); }},
      {"right text",
       [](Canvas& c) {
         c.setTextAlign({HorizontalAlign::Right, VerticalAlign::Top});
         c.setBackgroundMode(BackgroundMode::Transparent);
         c.textOut(150, 100, "fj 88");
       }},
      {"invert",
       [](Canvas& c) {
         c.invertRect({50, 50, 70, 60});
       }},
      {"veil",
       [](Canvas& c) {
         c.veilRect({0, 0, 30, 30}, kRed, 40);
       }},
      {"scroll",
       [](Canvas& c) {
         c.scroll({0, 0, 100, 100}, 7, -5, {10, 10, 90, 90});
       }},
      {"scroll down",
       [](Canvas& c) {
         c.scroll({0, 0, 100, 100}, -3, 6, {5, 5, 95, 95});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QImage image(180, 140, QImage::Format_RGB32);
    image.fill(QColor(kGrey.r, kGrey.g, kGrey.b));
    // Something to scroll, invert and write over, drawn before the canvas under test.
    {
      QtCanvas setup(image, fonts);
      // Scrolling plain grey would change nothing and fail the check that something changed. The
      // blue square and the text give the scrolls differing pixels to move.
      setup.fillRect({0, 0, 60, 60}, {20, 10, 225});
      setup.textOut(30, 40, "old text at the same place");
    }
    // Taken after the setup drawing, so that only what the case itself changes is compared.
    const QImage before = image.copy();
    // Declared before the canvas that gets its address, so it outlives that canvas.
    TextCells cells;
    QRect touched;
    {
      QtCanvas canvas(image, fonts, std::nullopt, &cells);
      c.draw(canvas);
      // Has to be asked while the canvas exists. The image is compared only after the scope has
      // ended the painting.
      touched = canvas.touched();
    }
    const std::optional<QRect> changed = changedArea(before, image);
    // Stops a case that drew nothing, which would prove nothing and leave no rectangle to
    // dereference below.
    ASSERT_TRUE(changed);
    // The reported area may be larger than the change, which only costs extra repainting; one
    // pixel too small would leave old contents on the screen.
    EXPECT_TRUE(touched.contains(*changed))
        << "changed " << changed->x() << "," << changed->y() << " " << changed->width() << "x"
        << changed->height() << " touched " << touched.x() << "," << touched.y() << " "
        << touched.width() << "x" << touched.height();
  }
}

}  // namespace
}  // namespace arv
