// QtCanvas rendered into an image and read back: rectangles, lines, pens, inversion, scrolling,
// ellipses and arcs, and text with its alignment, background and character sets.
#include "platform/qt/qt_canvas.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "image_probe.h"

namespace arv {
namespace {

// Every fixture image starts filled with this colour, and inkBounds is given it as the background,
// so only pixels that differ from it count as drawn.
constexpr Rgb kGrey{220, 220, 220};
constexpr Rgb kRed{245, 20, 20};
constexpr Rgb kBlue{20, 10, 225};
constexpr Rgb kBlack{20, 20, 20};

// Each test gets a 200 x 150 grey image with a canvas already painting on it. A test draws through
// canvas_, then calls rendered() once and reads the image; after that call canvas_ is null, so
// more drawing needs restart() or a new canvas.
class CanvasTest : public ::testing::Test {
 protected:
  CanvasTest() : image_(200, 150, QImage::Format_RGB32) {
    image_.fill(QColor(kGrey.r, kGrey.g, kGrey.b));
    canvas_ = std::make_unique<QtCanvas>(image_, fonts_);
  }

  // A fresh canvas on a blank image.
  void restart() {
    // The old canvas has to go first: Qt allows one active painter on an image, and assigning a
    // new canvas directly would construct it while the old one was still painting.
    canvas_.reset();
    image_.fill(QColor(kGrey.r, kGrey.g, kGrey.b));
    canvas_ = std::make_unique<QtCanvas>(image_, fonts_);
  }

  // Ends the painting so the image can be read.
  const QImage& rendered() {
    canvas_.reset();
    return image_;
  }

  // Members are destroyed in reverse order, so canvas_ goes before the image and the fonts it was
  // built with. Keep it declared after both.
  QtFontSet& fonts_ = sharedFonts();
  QImage image_;
  std::unique_ptr<QtCanvas> canvas_;

 private:
  static QtFontSet& sharedFonts() {
    // Built when the first test of this fixture is set up, not before main, and then shared by all
    // the later ones.
    static QtFontSet fonts;
    return fonts;
  }
};

TEST_F(CanvasTest, fillRectCoversExactlyItsDeviceRectangle) {
  // The numbers are left, top, right and bottom, with right and bottom outside: x 10..29 and y
  // 20..24. The bounds would also fit a shape with holes, so the count of 20 * 5 = 100 pixels
  // shows that it is filled.
  canvas_->fillRect({10, 20, 30, 25}, kRed);
  const QImage& image = rendered();
  EXPECT_EQ(inkBounds(image, kGrey), (Rect{10, 20, 30, 25}));
  EXPECT_EQ(countPixels(image, kRed), 20 * 5);
}

TEST_F(CanvasTest, emptyAndInvertedRectanglesDrawNothing) {
  // The four calls cover zero width (10 to 10, 60 to 60) and a right edge left of the left edge
  // (30 to 20, 50 to 40). Such rectangles are neither swapped into order nor widened to one pixel.
  canvas_->fillRect({10, 10, 10, 30}, kRed);
  canvas_->fillRect({30, 30, 20, 40}, kRed);
  canvas_->frameRect({50, 50, 40, 60});
  canvas_->invertRect({60, 60, 60, 70});
  EXPECT_FALSE(inkBounds(rendered(), kGrey).has_value());
}

TEST_F(CanvasTest, oneWidthLinesStopOneShortOfTheirEndPoint) {
  canvas_->setPen({kRed});
  canvas_->moveTo(10, 10);
  canvas_->lineTo(20, 10);  // horizontal: x 10..19
  canvas_->moveTo(10, 40);
  canvas_->lineTo(15, 45);  // diagonal: (10,40)..(14,44)
  canvas_->moveTo(100, 100);
  canvas_->lineTo(100, 95);  // upward: y 100..96
  const QImage& image = rendered();
  // The counts over whole strips catch stray pixels that the single probes would miss. Here all of
  // row 10 may hold just the ten pixels x 10..19.
  EXPECT_EQ(countPixels(image, kRed, Rect{0, 10, 200, 11}), 10);
  EXPECT_EQ(pixelAt(image, 10, 10), kRed);
  EXPECT_EQ(pixelAt(image, 19, 10), kRed);
  EXPECT_EQ(pixelAt(image, 20, 10), kGrey);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(pixelAt(image, 10 + i, 40 + i), kRed) << i;
  EXPECT_EQ(pixelAt(image, 15, 45), kGrey);
  EXPECT_EQ(countPixels(image, kRed, Rect{0, 30, 200, 60}), 5);
  EXPECT_EQ(countPixels(image, kRed, Rect{100, 90, 101, 110}), 5);
  EXPECT_EQ(pixelAt(image, 100, 95), kGrey);
}

TEST_F(CanvasTest, connectedLinesDrawEveryPixelOnceAndPolylineKeepsThePosition) {
  // A closed path of 20 x 10 pixels has 60 outline pixels when every corner is drawn exactly once.
  canvas_->setPen({kRed});
  // Each segment leaves its end point to the next one, which starts there: 20 + 10 + 20 + 10 = 60.
  // The last end point, (10, 10), was already drawn as the start of the first segment.
  const Point path[] = {{10, 10}, {30, 10}, {30, 20}, {10, 20}, {10, 10}};
  canvas_->polyline(path);
  canvas_->moveTo(50, 50);
  // Drawing the same path again sets the same pixels, so the count stays at 60. If polyline moved
  // the current position to its last point, the next line would run from (10, 10) and row 50 would
  // not hold ten red pixels.
  canvas_->polyline(path);
  canvas_->lineTo(60, 50);  // still from (50, 50)
  const QImage& image = rendered();
  EXPECT_EQ(countPixels(image, kRed, Rect{0, 0, 40, 30}), 2 * 20 + 2 * 10);
  EXPECT_EQ(countPixels(image, kRed, Rect{50, 50, 61, 51}), 10);
}

TEST_F(CanvasTest, dottedPenDrawsEveryOtherPixelAcrossConnectedSegments) {
  canvas_->setPen({kBlue, 1, PenStyle::Dotted});
  canvas_->moveTo(10, 10);
  // The dots run on through the joint at x 15. The first segment sets 10, 12 and 14 and the second
  // 16 and 18; a pattern restarted at the joint would set 15, 17 and 19 instead.
  canvas_->lineTo(15, 10);
  canvas_->lineTo(20, 10);
  const QImage& image = rendered();
  for (int x = 10; x < 20; ++x) {
    EXPECT_EQ(pixelAt(image, x, 10), x % 2 == 0 ? kBlue : kGrey) << x;
  }
}

TEST_F(CanvasTest, frameRectDrawsOnlyTheOutermostPixels) {
  canvas_->setPen({kBlack});
  canvas_->frameRect({10, 10, 20, 16});
  const QImage& image = rendered();
  EXPECT_EQ(inkBounds(image, kGrey), (Rect{10, 10, 20, 16}));
  // The frame is 10 wide and 6 high. Its top and bottom rows have 10 pixels each and its sides add
  // the 4 rows between them, 28 in all; the 8 x 4 pixels inside stay grey.
  EXPECT_EQ(countPixels(image, kBlack), 2 * 10 + 2 * 4);
  EXPECT_EQ(countPixels(image, kGrey, Rect{11, 11, 19, 15}), 8 * 4);
}

TEST_F(CanvasTest, widePenCoversItsWidthAcrossTheLine) {
  canvas_->setPen({kRed, 3});
  canvas_->moveTo(20, 50);
  canvas_->lineTo(120, 50);
  const QImage& image = rendered();
  // Measured in one column halfway along the line, so the shape of the line's ends has no
  // influence.
  EXPECT_EQ(countPixels(image, kRed, Rect{70, 40, 71, 60}), 3);
  EXPECT_EQ(pixelAt(image, 70, 50), kRed);
}

TEST_F(CanvasTest, invertRectInvertsEachPixelAndTwiceRestoresIt) {
  canvas_->fillRect({10, 10, 20, 20}, kRed);
  // The areas overlap in x and y 15..19. Each channel becomes 255 less its value: red (245, 20,
  // 20) turns into (10, 235, 235) and grey 220 into 35. The corner (25, 25) is already outside and
  // stays grey.
  canvas_->invertRect({15, 15, 25, 25});
  canvas_->invertRect({100, 100, 110, 110});
  canvas_->invertRect({100, 100, 110, 110});
  const QImage& image = rendered();
  EXPECT_EQ(pixelAt(image, 16, 16), (Rgb{10, 235, 235}));
  EXPECT_EQ(pixelAt(image, 22, 22), (Rgb{35, 35, 35}));
  EXPECT_EQ(pixelAt(image, 12, 12), kRed);
  EXPECT_EQ(pixelAt(image, 25, 25), kGrey);
  EXPECT_EQ(countPixels(image, kGrey, Rect{100, 100, 110, 110}), 100);
}

TEST_F(CanvasTest, veilRectMovesEachPixelPartOfTheWayToItsColourOnlyInside) {
  canvas_->fillRect({10, 10, 20, 20}, kBlack);
  canvas_->veilRect({15, 10, 30, 20}, kGrey, 65);
  const QImage& image = rendered();
  // Allows one step of difference per channel, for rounding in the painting that may differ from
  // the arithmetic of blended.
  const auto near = [](Rgb a, Rgb b) {
    return std::abs(a.r - b.r) <= 1 && std::abs(a.g - b.g) <= 1 && std::abs(a.b - b.b) <= 1;
  };
  EXPECT_TRUE(near(pixelAt(image, 16, 12), blended(kBlack, kGrey, 65)));
  // The last argument is a percentage of the way to the second colour: 20 + (220 - 20) * 65 / 100
  // = 150.
  EXPECT_EQ(blended(kBlack, kGrey, 65), (Rgb{150, 150, 150}));
  EXPECT_EQ(pixelAt(image, 12, 12), kBlack);
  EXPECT_EQ(pixelAt(image, 25, 12), kGrey);  // the veil of the panel colour over itself
}

TEST_F(CanvasTest, scrollMovesThePatternAndLeavesTheUncoveredStrip) {
  // A column pattern inside the area, a marker outside it.
  for (int x = 40; x < 80; x += 4) canvas_->fillRect({x, 20, x + 1, 40}, kBlue);
  canvas_->fillRect({10, 20, 20, 40}, kRed);
  canvas_->scroll({40, 20, 80, 40}, -4, 0);
  const QImage& image = rendered();
  for (int x = 40; x < 76; ++x) {
    EXPECT_EQ(pixelAt(image, x, 30), x % 4 == 0 ? kBlue : kGrey) << x;
  }
  EXPECT_EQ(pixelAt(image, 36, 30), kGrey);  // the column scrolled out of the area
  EXPECT_EQ(pixelAt(image, 76, 30), kBlue);  // the uncovered strip keeps its pixels
  EXPECT_EQ(countPixels(image, kRed, Rect{10, 20, 20, 40}), 200);
}

TEST_F(CanvasTest, scrollChangesNothingOutsideItsClip) {
  canvas_->fillRect({50, 50, 60, 60}, kBlue);
  // The block in rows 50..59 would move to 33..42, but the clip lets only rows 40..51 change. Rows
  // 40..42 turn blue (3 * 10 = 30), rows 43..51 take the grey from 60..68, and rows 52..59 keep
  // their blue (8 * 10 = 80).
  canvas_->scroll({40, 40, 80, 80}, 0, -17, {40, 40, 80, 52});
  const QImage& image = rendered();
  EXPECT_EQ(inkBounds(image, kGrey), (Rect{50, 40, 60, 60}));
  EXPECT_EQ(countPixels(image, kBlue, Rect{50, 40, 60, 43}), 30);  // the rows moved up
  EXPECT_EQ(countPixels(image, kGrey, Rect{50, 43, 60, 50}), 70);  // what came from below
  EXPECT_EQ(countPixels(image, kBlue, Rect{50, 52, 60, 60}), 80);  // untouched below the clip
}

// A canvas with a clip of its own scrolls through a copy of the area; one without moves the
// pixels in place. Both leave the same picture, in every direction and with any clip.
TEST_F(CanvasTest, scrollInPlaceLeavesThePictureOfScrollingThroughACopy) {
  // The cases cover all four directions and diagonals, a clip that cuts off the bottom of the
  // area, and areas that reach past the top left and the bottom right of the image.
  const struct {
    Rect area;
    int dx, dy;
    Rect clip;
  } cases[] = {
      {{40, 20, 120, 90}, -4, 0, {40, 20, 120, 90}},
      {{40, 20, 120, 90}, 5, 0, {40, 20, 120, 90}},
      {{40, 20, 120, 90}, 0, -7, {30, 10, 130, 80}},
      {{40, 20, 120, 90}, 3, 9, {0, 0, 200, 150}},
      {{-10, -5, 60, 40}, 6, 4, {0, 0, 200, 150}},
      {{150, 100, 230, 170}, -20, -30, {0, 0, 200, 150}},
  };
  auto picture = [this](QImage& image) {
    image.fill(QColor(kGrey.r, kGrey.g, kGrey.b));
    QPainter painter(&image);
    for (int y = 0; y < image.height(); y += 3) {
      for (int x = 0; x < image.width(); x += 2) {
        // 7 and 5 are odd and both sides of the image are below 256, so red is different for each
        // x and green for each y. A block that lands even one pixel off therefore shows in the
        // comparison.
        painter.fillRect(x, y, 1, 2, QColor((x * 7) % 256, (y * 5) % 256, (x + y) % 256));
      }
    }
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.area.left << "," << c.area.top << " by " << c.dx << "," << c.dy);
    // The lambda opens a painter of its own on image_, so the fixture's canvas must have ended
    // first.
    canvas_.reset();
    QImage copied(200, 150, QImage::Format_RGB32);
    picture(copied);
    picture(image_);
    {
      // The clip is the whole image and cuts nothing away; its presence alone makes this canvas
      // scroll through a copy. The inner scopes end both paintings before the images are compared.
      QtCanvas throughCopy(copied, fonts_, Rect{0, 0, 200, 150});
      throughCopy.scroll(c.area, c.dx, c.dy, c.clip);
    }
    {
      QtCanvas inPlace(image_, fonts_);
      inPlace.scroll(c.area, c.dx, c.dy, c.clip);
    }
    EXPECT_TRUE(image_ == copied);
  }
}

TEST_F(CanvasTest, clippedCanvasChangesNothingOutsideTheClip) {
  // Without this reset the second canvas would be constructed while the first was still painting
  // on the same image.
  canvas_.reset();
  canvas_ = std::make_unique<QtCanvas>(image_, fonts_, Rect{20, 20, 40, 30});
  canvas_->fillRect({0, 0, 200, 150}, kRed);
  EXPECT_EQ(inkBounds(rendered(), kGrey), (Rect{20, 20, 40, 30}));
}

TEST_F(CanvasTest, ellipseFillsWithTheBrushInsideItsBoxAndOutlinesWithThePen) {
  canvas_->setPen({kBlack});
  canvas_->setBrush({kRed});
  canvas_->ellipse({10, 10, 31, 31});
  // The second value makes the brush hollow, so this ellipse is only an outline.
  canvas_->setBrush({kRed, true});
  canvas_->ellipse({100, 10, 131, 41});
  const QImage& image = rendered();
  EXPECT_EQ(inkBounds(image, kGrey)->left, 10);
  EXPECT_EQ(pixelAt(image, 20, 20), kRed);
  // The box {10, 10, 31, 31} ends at pixel 30, so the outline touches x 10 and 30 and y 10 and 30
  // where it crosses the middle lines at 20.
  EXPECT_EQ(pixelAt(image, 10, 20), kBlack);
  EXPECT_EQ(pixelAt(image, 30, 20), kBlack);
  EXPECT_EQ(pixelAt(image, 20, 10), kBlack);
  EXPECT_EQ(pixelAt(image, 20, 30), kBlack);
  EXPECT_EQ(countPixels(image, kBlack, Rect{31, 0, 100, 150}), 0);
  EXPECT_EQ(countPixels(image, kBlack, Rect{0, 31, 100, 150}), 0);
  EXPECT_EQ(countPixels(image, kRed, Rect{90, 0, 200, 150}), 0);  // hollow: inside untouched
}

// Which quadrants of the circle centred at (75, 75) the drawn pixels fall in.
struct Quadrants {
  bool upperRight, upperLeft, lowerLeft, lowerRight;
  friend bool operator==(const Quadrants&, const Quadrants&) = default;
};

// The nested conditional picks the member to set: (90, 60) lies right of 75 and above it, as y
// grows downwards, and sets upperRight. The searched square, 40..110, holds the whole arc box
// 50..100 with a margin.
Quadrants quadrantsOf(const QImage& image, Rgb ink) {
  Quadrants q{};
  for (int y = 40; y < 111; ++y) {
    for (int x = 40; x < 111; ++x) {
      // Pixels next to the axes may fall either side of them.
      if (pixelAt(image, x, y) != ink || std::abs(x - 75) <= 1 || std::abs(y - 75) <= 1) continue;
      (y < 75 ? (x > 75 ? q.upperRight : q.upperLeft) : (x < 75 ? q.lowerLeft : q.lowerRight)) =
          true;
    }
  }
  return q;
}

TEST_F(CanvasTest, arcRunsCounterClockwiseFromTheStartRayToTheEndRay) {
  struct Case {
    // The points only give the direction of a ray from the centre (75, 75) and need not lie on the
    // circle: (150, 75) is 75 pixels out while the radius is 25.
    Point start, end;
    Quadrants expected;
  };
  const Case cases[] = {
      {{150, 75}, {75, 0}, {true, false, false, false}},   // 3 o'clock to 12 o'clock
      {{75, 0}, {150, 75}, {false, true, true, true}},     // 12 o'clock on round to 3 o'clock
      {{150, 150}, {150, 0}, {true, false, false, true}},  // through 3 o'clock
      {{80, 75}, {80, 75}, {true, true, true, true}},      // one ray: the whole circle
  };
  for (const Case& c : cases) {
    // rendered() destroyed the canvas of the previous case, so each case needs a new one, and its
    // pen has to be set again.
    restart();
    canvas_->setPen({kBlue});
    canvas_->arc({50, 50, 101, 101}, c.start, c.end);
    EXPECT_EQ(quadrantsOf(rendered(), kBlue), c.expected)
        << "start (" << c.start.x << "," << c.start.y << ") end (" << c.end.x << "," << c.end.y
        << ")";
  }
}

TEST_F(CanvasTest, arcEndsWhereItsRaysMeetTheCircle) {
  canvas_->setPen({kBlue});
  canvas_->arc({50, 50, 101, 101}, {150, 75}, {75, 0});  // radius 25 from 3 to 12 o'clock
  const QImage& image = rendered();
  // The rays meet the circle near (100, 75) and (75, 50). Small windows around these points allow
  // for rounding, and the two counts of zero show that the arc runs on past neither end.
  EXPECT_GT(countPixels(image, kBlue, Rect{99, 73, 102, 77}), 0);
  EXPECT_GT(countPixels(image, kBlue, Rect{73, 49, 78, 52}), 0);
  EXPECT_EQ(countPixels(image, kBlue, Rect{0, 77, 200, 150}), 0);
  EXPECT_EQ(countPixels(image, kBlue, Rect{0, 0, 73, 150}), 0);
}

TEST_F(CanvasTest, opaqueTextFillsItsCellWithTheBackgroundColour) {
  canvas_->setFont(FontId::Fixed);
  canvas_->setTextColour(kBlack);
  canvas_->setBackgroundColour(kBlue);
  // Measured before rendered() is called, since the canvas is gone afterwards.
  const Size extent = canvas_->textExtent("AB");
  // No background mode has been set yet: a new canvas draws text opaque, filling the cell behind
  // the glyphs.
  canvas_->textOut(20, 30, "AB");
  canvas_->setBackgroundMode(BackgroundMode::Transparent);
  canvas_->textOut(20, 80, "AB");
  const QImage& image = rendered();
  EXPECT_EQ(extent.height, 17);
  EXPECT_GT(extent.width, 0);
  EXPECT_EQ(inkBounds(image, kGrey)->left, 20);
  EXPECT_EQ(pixelAt(image, 20, 30), kBlue);
  // The last pixel of the cell is at 20 + width - 1 and 30 + 16. One step further right or down
  // the image is grey again.
  EXPECT_EQ(pixelAt(image, 20 + extent.width - 1, 30 + 16), kBlue);
  EXPECT_EQ(pixelAt(image, 20 + extent.width, 30), kGrey);
  EXPECT_EQ(pixelAt(image, 20, 30 + 17), kGrey);
  EXPECT_EQ(countPixels(image, kBlue, Rect{0, 60, 200, 150}), 0);
  // The strip from row 60 down has 200 * 90 = 18000 pixels; those that are not grey belong to the
  // transparent text.
  EXPECT_GT(200 * 90 - countPixels(image, kGrey, Rect{0, 60, 200, 150}), 0);  // the glyphs
}

TEST_F(CanvasTest, alignmentPlacesTheTextAgainstItsReferencePoint) {
  canvas_->setBackgroundMode(BackgroundMode::Transparent);
  const Size extent = canvas_->textExtent("Running");
  struct Case {
    HorizontalAlign align;
    int expectedLeft;
  };
  // The reference x of 100 is the left edge, the right edge just outside the text, or the middle.
  // Half of an odd width is rounded down: a width of 45 would start at 100 - 22 = 78.
  for (Case c : {Case{HorizontalAlign::Left, 100}, Case{HorizontalAlign::Right, 100 - extent.width},
                 Case{HorizontalAlign::Centre, 100 - extent.width / 2}}) {
    restart();
    // The restarted canvas is opaque again, so the blue cell counts as ink and the bounds are
    // those of the whole cell, not just of the glyphs.
    canvas_->setBackgroundColour(kBlue);
    canvas_->setTextAlign({c.align, VerticalAlign::Top});
    canvas_->textOut(100, 40, "Running");
    auto bounds = inkBounds(rendered(), kGrey);
    ASSERT_TRUE(bounds);
    EXPECT_EQ(*bounds, (Rect{c.expectedLeft, 40, c.expectedLeft + extent.width, 40 + 16}));
  }
}

TEST_F(CanvasTest, baselineAlignmentSetsCapitalsOnTheLine) {
  canvas_->setBackgroundMode(BackgroundMode::Transparent);
  canvas_->setTextColour(kBlack);
  canvas_->setFont(FontId::Title);
  canvas_->setTextAlign({HorizontalAlign::Left, VerticalAlign::Baseline});
  canvas_->textOut(10, 60, "H");
  const auto bounds = inkBounds(rendered(), kGrey);
  ASSERT_TRUE(bounds);
  // The bottom is exclusive, so the lowest row of the H is 59 and it stands directly on the line y
  // 60. The letter has no descender that could reach below.
  EXPECT_EQ(bounds->bottom, 60);
  EXPECT_LT(bounds->top, 50);
}

TEST_F(CanvasTest, windowsAnsiDegreeSignDrawsTheDegreeCharacter) {
  canvas_->setBackgroundMode(BackgroundMode::Transparent);
  canvas_->setTextColour(kBlack);
  // The literal is in two parts because a hex escape takes in every hex digit that follows, and C
  // is one.
  canvas_->textOut(10, 10,
                   "\xB0"
                   "C");
  // rendered() returns a reference to image_, which is filled again below, so the canvas's picture
  // is copied first.
  const QImage drawn = rendered().copy();

  image_.fill(QColor(kGrey.r, kGrey.g, kGrey.b));
  {
    const QtFont& font = fonts_.get(FontId::System);
    QPainter painter(&image_);
    painter.setFont(font.font);
    painter.setPen(QColor(kBlack.r, kBlack.g, kBlack.b));
    // Qt draws the same text as the reference. This overload of drawText takes the baseline, while
    // textOut was given the top, hence the added ascent.
    painter.drawText(QPoint(10, 10 + font.ascent), QString::fromUtf8("\u00B0C"));
  }
  // Two blank images would be equal as well, so this makes sure that something was drawn.
  EXPECT_TRUE(inkBounds(drawn, kGrey).has_value());
  EXPECT_EQ(drawn, image_);
}

TEST_F(CanvasTest, oemBlockCharactersFillTheirWholeCellOrHalf) {
  canvas_->setFont(FontId::OemFixed);
  canvas_->setTextColour(kBlack);
  canvas_->setBackgroundColour(kBlue);
  // Four cells of 8 x 12 pixels: a full block at x 10, a lower half at 18, an upper half at 26 and
  // a space at 34. The parts a block leaves free show the blue background.
  EXPECT_EQ(canvas_->textExtent("\xDB\xDC\xDF "), (Size{32, 12}));
  canvas_->textOut(10, 10, "\xDB\xDC\xDF ");
  canvas_->textOut(10, 22, "\xDB");  // the next picture line, 12 pixels down
  const QImage& image = rendered();
  EXPECT_EQ(countPixels(image, kBlack, Rect{10, 10, 18, 34}), 8 * 24);  // no gap between lines
  EXPECT_EQ(countPixels(image, kBlue, Rect{18, 10, 26, 16}), 8 * 6);
  EXPECT_EQ(countPixels(image, kBlack, Rect{18, 16, 26, 22}), 8 * 6);
  EXPECT_EQ(countPixels(image, kBlack, Rect{26, 10, 34, 16}), 8 * 6);
  EXPECT_EQ(countPixels(image, kBlue, Rect{26, 16, 34, 22}), 8 * 6);
  EXPECT_EQ(countPixels(image, kBlue, Rect{34, 10, 42, 22}), 8 * 12);
  EXPECT_EQ(inkBounds(image, kGrey), (Rect{10, 10, 42, 34}));
}

TEST_F(CanvasTest, oemTextOtherThanBlocksIsDrawnInItsCells) {
  canvas_->setFont(FontId::OemFixed);
  canvas_->setBackgroundMode(BackgroundMode::Transparent);
  canvas_->setTextColour(kBlack);
  canvas_->textOut(10, 10, "PE MODE");
  const auto bounds = inkBounds(rendered(), kGrey);
  ASSERT_TRUE(bounds);
  EXPECT_GE(bounds->left, 10);
  EXPECT_LE(bounds->right, 10 + 7 * 8);
  // Six cells end at x 58, so ink beyond that shows that the seventh letter stands in the seventh
  // cell. The top check below lets a glyph reach one row above its cell.
  EXPECT_GT(bounds->right, 10 + 6 * 8);
  EXPECT_GE(bounds->top, 9);
  EXPECT_LE(bounds->bottom, 10 + 12);
}

// One-pixel strokes are written straight into a 32-bit image; into any other image Qt draws
// them. Both must set the same pixels: steep, shallow, upright and level segments, solid and
// dotted, lines and polylines, with and without a clip, parts outside the image too.
TEST(CanvasPixels, strokesWrittenStraightSetThePixelsQtDraws) {
  static QtFontSet fonts;
  // The path leaves the image on all four sides (x -5 and 230, y 160 and -8), has level steps one
  // pixel long such as (61, 149) to (62, 149), and ends with a point repeated, a segment of no
  // length.
  const std::vector<Point> path{{-5, 40},   {3, 3},    {3, 140},  {4, 2},    {60, 75},  {61, 10},
                                {61, 149},  {62, 149}, {150, 20}, {151, 20}, {151, 90}, {230, 60},
                                {120, 160}, {119, -8}, {20, 100}, {20, 100}};
  for (const std::optional<Rect> clip :
       {std::optional<Rect>{}, std::optional<Rect>{{15, 12, 140, 97}}}) {
    for (const PenStyle style : {PenStyle::Solid, PenStyle::Dotted}) {
      // Draws the same strokes into an image of the given format. The canvas has to end before the
      // conversion, and both results become RGB32 so that the comparison looks at pixels and not
      // at formats. Eight bits per channel are kept in RGB888 too, so no colour is lost.
      auto draw = [&](QImage::Format format) {
        QImage image(200, 150, format);
        image.fill(QColor(kGrey.r, kGrey.g, kGrey.b));
        {
          QtCanvas canvas(image, fonts, clip);
          canvas.setPen({kBlue, 1, style});
          canvas.polyline(path);
          // Strokes that end upright, down and up: their end points stay bare.
          const Point down[] = {{170, 20}, {170, 120}};
          const Point up[] = {{180, 120}, {180, 14}};
          canvas.polyline(down);
          canvas.polyline(up);
          canvas.setPen({kRed, 1, style});
          canvas.moveTo(190, 2);
          canvas.lineTo(100, 148);
          // Starts at (100, 148), the pixel the sloping line before it left bare, and runs
          // straight up.
          canvas.lineTo(100, 5);
        }
        return image.convertToFormat(QImage::Format_RGB32);
      };
      EXPECT_EQ(draw(QImage::Format_RGB32), draw(QImage::Format_RGB888))
          << (clip ? "clipped " : "") << (style == PenStyle::Dotted ? "dotted" : "solid");
    }
  }
}

}  // namespace
}  // namespace arv
