// Plain ASCII texts in the monospace fonts are drawn from a glyph table instead of being shaped:
// every pixel must be the one Qt's own text drawing gives, for every character beside every
// other, at any place, in every colour.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QPainter>
#include <optional>
#include <string>
#include <vector>

#include "platform/qt/ascii_glyphs.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_text.h"

namespace arv {
namespace {

constexpr FontId kMonospace[] = {FontId::Fixed, FontId::SmallFixed};

// Rows of every ordered pair of printable characters, then texts as the displays draw them.
std::vector<std::string> sampleTexts() {
  std::string pairs;
  for (char a = ' '; a <= '~'; ++a) {
    for (char b = ' '; b <= '~'; ++b) pairs += {a, b};
  }
  std::vector<std::string> texts;
  for (size_t at = 0; at < pairs.size(); at += 96) texts.push_back(pairs.substr(at, 96));
  texts.push_back("  0:01.18   650  36  0.00  99  104  14.7 ");
  texts.push_back("ffi fl -> <= != www ... ,,, ''' \"\"\" ~~~ ```");
  texts.push_back("x");
  return texts;
}

struct Style {
  Rgb text;
  Rgb background;
  BackgroundMode mode;
};

// The text as Qt draws it, behind it the cell an opaque text fills.
QImage drawnByQt(const QtFont& font, const std::string& text, int x, int y, Style style) {
  QImage image(800, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setRenderHint(QPainter::TextAntialiasing, true);
  if (style.mode == BackgroundMode::Opaque) {
    const int width = QFontMetrics(font.font, &image).horizontalAdvance(ansiToQString(text));
    painter.fillRect(QRect(x, y, width, font.cellHeight),
                     QColor(style.background.r, style.background.g, style.background.b));
  }
  painter.setFont(font.font);
  painter.setPen(QColor(style.text.r, style.text.g, style.text.b));
  painter.drawText(QPoint(x, y + font.ascent), ansiToQString(text));
  return image;
}

QImage drawnByCanvas(const QtFontSet& fonts, FontId id, const std::string& text, int x, int y,
                     Style style) {
  QImage image(800, 40, QImage::Format_RGB32);
  image.fill(Qt::white);
  QtCanvas canvas(image, fonts);
  canvas.setFont(id);
  canvas.setTextColour(style.text);
  canvas.setBackgroundColour(style.background);
  canvas.setBackgroundMode(style.mode);
  canvas.textOut(x, y, text);
  return image;
}

TEST(QtAsciiGlyphs, textsDrawnFromTheTableMatchQtsOwnDrawingPixelForPixel) {
  const QtFontSet fonts;
  const Style styles[] = {{{0, 0, 0}, {192, 192, 192}, BackgroundMode::Opaque},
                          {{200, 30, 30}, {255, 255, 160}, BackgroundMode::Opaque},
                          {{20, 20, 120}, {0, 0, 0}, BackgroundMode::Transparent}};
  for (FontId id : kMonospace) {
    const QtFont& font = fonts.get(id);
    ASSERT_FALSE(font.glyphs.empty()) << "font " << static_cast<int>(id);
    int place = 0;
    for (const std::string& text : sampleTexts()) {
      for (const Style& style : styles) {
        const int x = 1 + place++ % 7;  // different places, odd and even
        EXPECT_EQ(drawnByCanvas(fonts, id, text, x, 11, style), drawnByQt(font, text, x, 11, style))
            << "font " << static_cast<int>(id) << " text \"" << text << "\" at " << x;
      }
    }
  }
}

// A window surface's opaque text is cleared across its ink: the box must be Qt's own.
TEST(QtAsciiGlyphs, theTightBoxOfATextIsQtsAndItsBlanksAdvanceAsQtLaysThemOut) {
  const QtFontSet fonts;
  std::vector<std::string> texts = sampleTexts();
  for (char c = ' '; c <= '~'; ++c) texts.emplace_back(1, c);
  texts.emplace_back("-");
  texts.emplace_back("'^\"*");  // all above the baseline
  texts.emplace_back("_,");     // at or below it
  // The analysis rows' and the tables' font steps a whole pixel and takes the short way.
  EXPECT_TRUE(fonts.get(FontId::Fixed).glyphs.tightBounds("AFR"));
  for (FontId id : kMonospace) {
    const QtFont& font = fonts.get(id);
    const QFontMetricsF metrics(font.font);
    for (const std::string& text : texts) {
      const std::optional<QRectF> box = font.glyphs.tightBounds(text);
      if (!box) continue;  // left to Qt
      EXPECT_EQ(*box, metrics.tightBoundingRect(ansiToQString(text)))
          << "font " << static_cast<int>(id) << " text \"" << text << "\"";
    }
    for (int blanks = 0; blanks < 100; ++blanks) {
      EXPECT_EQ(font.glyphs.step() * blanks,
                metrics.horizontalAdvance(ansiToQString(std::string(blanks, ' '))));
    }
  }
}

TEST(QtAsciiGlyphs, onlyPrintableAsciiInARegularFaceIsCovered) {
  const AsciiGlyphs fixed = makeQtFont(FontId::Fixed).glyphs;
  EXPECT_TRUE(fixed.covers("AFR 14.7 ~"));
  EXPECT_TRUE(fixed.covers(""));
  EXPECT_FALSE(fixed.covers("line\tend"));
  EXPECT_FALSE(
      fixed.covers("\xB0"
                   "C"));  // the degree sign, Windows-ANSI: Qt draws it
  EXPECT_TRUE(makeQtFont(FontId::System).glyphs.empty());  // proportional
  EXPECT_TRUE(makeQtFont(FontId::OemFixed).glyphs.empty());
}

}  // namespace
}  // namespace arv
