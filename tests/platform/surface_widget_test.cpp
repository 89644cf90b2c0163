// The window surface: drawing from another thread, invalidation through the paint handler, the
// fresh canvas of each lock, the widget showing the image, and the input it passes on.
#include "platform/qt/surface_widget.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPaintEvent>
#include <QTest>
#include <thread>
#include <vector>

#include "image_probe.h"

namespace arv {
namespace {

constexpr Rgb kPanelGrey{220, 220, 220};
constexpr Rgb kRed{245, 20, 20};
constexpr Rgb kBlue{20, 10, 225};

class SurfaceTest : public ::testing::Test {
 protected:
  SurfaceWidget surface_{560, kPanelGrey};
};

TEST_F(SurfaceTest, displayThreadDrawsWhileTheWindowRepaints) {
  surface_.show();
  std::thread display([this] {
    for (int i = 0; i < 200; ++i) {
      // Each pass fills a column one pixel wide and 20 high, since right and bottom edges are
      // exclusive. 200 passes give 200 * 20 = 4000 red pixels with no overlap.
      surface_.withCanvas([i](Canvas& canvas) {
        canvas.fillRect({i, 100, i + 1, 120}, kRed);
        // Text is drawn on an opaque background, so blue pixels show that the text call reached
        // the image.
        canvas.setBackgroundColour(kBlue);
        canvas.textOut(300, 300,
                       i % 2 ? "  1234   "
                             : " 90 \xB0"
                               "C ");
      });
    }
  });
  for (int i = 0; i < 20; ++i) {
    surface_.repaint();
    QApplication::processEvents();
  }
  display.join();
  const QImage image = surface_.snapshot();
  EXPECT_EQ(countPixels(image, kRed), 200 * 20);
  // The same count inside the drawn area as in the whole image means no red landed elsewhere.
  EXPECT_EQ(countPixels(image, kRed, Rect{0, 100, 200, 120}), 200 * 20);
  EXPECT_GT(countPixels(image, kBlue, Rect{300, 300, 400, 316}), 0);  // text from that thread
}

// A drawing from another thread repaints only the area it drew on, not the whole window.
TEST_F(SurfaceTest, aDrawingRepaintsOnlyWhatItDrew) {
  surface_.show();
  QApplication::processEvents();
  // Collects the bounding rectangle of the paint events. Returning false lets each event go on to
  // the widget. It is installed after the first events are processed, to keep the window's initial
  // full paint out of the area.
  struct PaintAreas : QObject {
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) area |= static_cast<QPaintEvent*>(event)->rect();
      return false;
    }
    QRect area;
  } painted;
  surface_.installEventFilter(&painted);
  std::thread display([this] {
    surface_.withCanvas([](Canvas& canvas) { canvas.fillRect({100, 200, 140, 230}, kRed); });
  });
  display.join();
  for (int i = 0; i < 5; ++i) QApplication::processEvents();
  surface_.removeEventFilter(&painted);
  EXPECT_TRUE(painted.area.contains(QRect(100, 200, 40, 30)));
  // The drawing covers 40 * 30 = 1200 pixels. The limit of 10000 leaves room for a margin but is
  // far below the full 800 * 560.
  EXPECT_LT(painted.area.width() * painted.area.height(), 100 * 100);
}

TEST_F(SurfaceTest, eachLockLendsACanvasInTheDefaultState) {
  surface_.withCanvas([](Canvas& canvas) {
    canvas.setPen({kRed, 3});
    canvas.setTextColour(kRed);
    canvas.setFont(FontId::Title);
  });
  surface_.withCanvas([](Canvas& canvas) {
    // The check relies on each setter returning the value it replaces: asking for the default and
    // getting the default back means it was already in force.
    EXPECT_EQ(canvas.setPen(Canvas::kDefaultPen), Canvas::kDefaultPen);
    EXPECT_EQ(canvas.setTextColour(Canvas::kDefaultTextColour), Canvas::kDefaultTextColour);
    EXPECT_EQ(canvas.setFont(FontId::System), FontId::System);
  });
}

TEST_F(SurfaceTest, invalidatedAreasMergeIntoOneErasedClippedPaint) {
  surface_.withCanvas([](Canvas& canvas) { canvas.fillRect({0, 0, 800, 560}, kRed); });
  int paints = 0;
  surface_.setPaintHandler([&](Canvas& canvas) {
    ++paints;
    canvas.fillRect({300, 0, 800, 560}, kBlue);  // the handler may paint anywhere
  });
  // One request asks for erasing and the other does not; the merged area is erased as a whole.
  surface_.invalidateArea({10, 10, 20, 20}, true);
  surface_.invalidateArea({290, 30, 310, 40}, false);
  surface_.runPendingPaint();
  surface_.runPendingPaint();  // nothing left to paint
  EXPECT_EQ(paints, 1);
  const QImage image = surface_.snapshot();
  // The union (10,10)-(310,40): erased to the background, blue where the handler painted.
  EXPECT_EQ(countPixels(image, kPanelGrey), 290 * 30);
  // The handler fills from x = 300 to 800, but clipping to the union leaves x 300 to 310 over 30
  // rows. The grey part is x 10 to 300, the other 290 columns.
  EXPECT_EQ(countPixels(image, kBlue), 10 * 30);
  // (9, 9) lies just outside the top left corner, and (310, 40) is the exclusive bottom right
  // corner, so both keep the first red fill.
  EXPECT_EQ(pixelAt(image, 9, 9), kRed);
  EXPECT_EQ(pixelAt(image, 310, 40), kRed);
}

TEST_F(SurfaceTest, invalidationFromAnotherThreadIsPaintedByTheWindow) {
  int paints = 0;
  surface_.setPaintHandler([&](Canvas& canvas) {
    ++paints;
    canvas.fillRect({0, 0, 800, 560}, kBlue);
  });
  surface_.show();
  std::thread([this] { surface_.invalidate(); }).join();
  // Waits up to 50 rounds of 10 ms, running the event loop, and stops at the first paint.
  for (int i = 0; i < 50 && paints == 0; ++i) QTest::qWait(10);
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(countPixels(surface_.snapshot(), kBlue), 800 * 560);
}

TEST_F(SurfaceTest, theWidgetShowsTheBackingImage) {
  surface_.withCanvas([](Canvas& canvas) { canvas.fillRect({100, 100, 150, 120}, kRed); });
  const QImage shown = surface_.grab().toImage();
  EXPECT_EQ(pixelAt(shown, 100, 100), kRed);
  EXPECT_EQ(pixelAt(shown, 149, 119), kRed);
  // The right and bottom edges are exclusive, so (149, 119) is the last red pixel and (150, 120)
  // is already background.
  EXPECT_EQ(pixelAt(shown, 150, 120), kPanelGrey);
}

TEST_F(SurfaceTest, keysReachTheOwnerAsKeyDownCharacterAndKeyUp) {
  std::vector<KeyEvent> keys;
  surface_.setKeyHandler([&](const KeyEvent& key) { keys.push_back(key); });
  QTest::keyClick(&surface_, '1');
  QTest::keyClick(&surface_, Qt::Key_Tab);  // a key like any other, not a focus move
  QTest::keyClick(&surface_, Qt::Key_PageDown);
  // '1' and Tab give three events each, Page Down two because it has no character: 3 + 3 + 2 = 8.
  // Tab thus starts at index 3 and Page Down at 6.
  ASSERT_EQ(keys.size(), 8u);
  EXPECT_EQ(keys[0].kind, KeyEventKind::KeyDown);
  EXPECT_EQ(keys[1].kind, KeyEventKind::Character);
  EXPECT_EQ(keys[1].character, '1');
  EXPECT_EQ(keys[2].kind, KeyEventKind::KeyUp);
  EXPECT_EQ(keys[3].key, Key::Tab);
  EXPECT_EQ(keys[4].character, '\t');
  EXPECT_EQ(keys[6].key, Key::PageDown);
  EXPECT_EQ(keys[7].kind, KeyEventKind::KeyUp);
}

TEST_F(SurfaceTest, mouseEventsCarryTheirKindAndClientPoint) {
  std::vector<MouseEvent> events;
  surface_.setMouseHandler([&](const MouseEvent& event) { events.push_back(event); });
  surface_.show();
  QTest::mouseClick(&surface_, Qt::LeftButton, {}, QPoint(120, 300));
  QTest::mouseDClick(&surface_, Qt::LeftButton, {}, QPoint(40, 50));
  std::vector<MouseEventKind> kinds;
  for (const MouseEvent& e : events) {
    // Moves are left out because they may come between the clicks and would shift the indices
    // checked below.
    if (e.kind != MouseEventKind::Move) kinds.push_back(e.kind);
  }
  ASSERT_GE(kinds.size(), 3u);
  EXPECT_EQ(kinds[0], MouseEventKind::LeftDown);
  EXPECT_EQ(kinds[1], MouseEventKind::LeftUp);
  // Searched for rather than indexed, because a double click also sends ordinary presses and
  // releases around it.
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), MouseEventKind::LeftDoubleClick), kinds.end());
  EXPECT_EQ(events.front().x, 120);
  EXPECT_EQ(events.front().y, 300);
  EXPECT_EQ(events.back().x, 40);
}

}  // namespace
}  // namespace arv
