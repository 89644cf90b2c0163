// A canvas answers the width of plain ASCII text in a monospace font from the font's one advance:
// the answer must be Qt's own for every character and for longer texts, in every font.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QImage>
#include <string>

#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_text.h"

namespace arv {
namespace {

constexpr FontId kFonts[] = {FontId::System, FontId::SmallFixed, FontId::Fixed,
                             FontId::Title,  FontId::LargeBold,  FontId::OemFixed};

TEST(QtTextExtent, everyPrintableCharacterAndLongerTextsMeasureAsQtLaysThemOut) {
  QImage image(100, 50, QImage::Format_RGB32);
  const QtFontSet fonts;
  std::string printable;
  for (char c = ' '; c <= '~'; ++c) printable += c;
  const std::string texts[] = {
      printable,
      "  0:01.18   650  36  0.00  99  104  14.7 ",
      std::string(96, 'W'),
      std::string(961, '.'),  // long enough to carry any rounding of the advance
      "RPM",
      "",
  };
  for (FontId id : kFonts) {
    const QtFont& font = fonts.get(id);
    if (font.fixedAdvance > 0) continue;  // laid out on its own character grid
    const QFontMetrics metrics(font.font, &image);
    QtCanvas canvas(image, fonts);
    canvas.setFont(id);
    for (char c = ' '; c <= '~'; ++c) {
      EXPECT_EQ(canvas.textExtent(std::string(1, c)).width,
                metrics.horizontalAdvance(QString(QLatin1Char(c))))
          << "font " << static_cast<int>(id) << " character " << c;
    }
    for (const std::string& text : texts) {
      EXPECT_EQ(canvas.textExtent(text).width, metrics.horizontalAdvance(ansiToQString(text)))
          << "font " << static_cast<int>(id) << " text \"" << text << "\"";
    }
  }
  // The analysis rows' fonts take the short way; their widths above are its widths.
  EXPECT_NE(fonts.get(FontId::Fixed).asciiAdvance64, 0);
  EXPECT_NE(fonts.get(FontId::SmallFixed).asciiAdvance64, 0);
}

TEST(QtTextExtent, textBeyondPlainAsciiIsLeftToQt) {
  const QtFont font = makeQtFont(FontId::Fixed);
  EXPECT_TRUE(asciiTextWidth(font, "AFR 14.7"));
  EXPECT_FALSE(asciiTextWidth(font, "line\tend"));
  EXPECT_FALSE(asciiTextWidth(font, "two\nlines"));
  EXPECT_FALSE(asciiTextWidth(font,
                              "\xB0"
                              "C"));                                // the degree sign, Windows-ANSI
  EXPECT_FALSE(asciiTextWidth(makeQtFont(FontId::System), "AFR"));  // proportional
}

}  // namespace
}  // namespace arv
