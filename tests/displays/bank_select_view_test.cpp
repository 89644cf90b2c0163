// The bank-select window's content: which press and release choose a bank, the painted squares
// with the running bank lit, the display thread's redraw, and the dotted frame that follows the
// mouse from column to column.
#include "displays/bank_select/bank_select_view.h"

#include <gtest/gtest.h>

#include "displays/status_panel/panel_colours.h"
#include "support/recording_canvas.h"

namespace arv {
namespace {

using test::RecordingCanvas;
using test::RecordingSurface;

Rect square(int bank) {
  const Point at = bankSquareAt(bank);
  return {at.x, at.y, at.x + kBankSquareSize, at.y + kBankSquareSize};
}

int litSquares(const RecordingCanvas& canvas, Rgb colour) {
  int n = 0;
  for (int bank = 0; bank < kBankCount; ++bank) {
    n += canvas.countPixels(colour, square(bank)) == kBankSquareSize * kBankSquareSize;
  }
  return n;
}

TEST(BankClickRule, aBankIsChosenOnlyByAPressAndReleaseInItsOwnColumn) {
  struct Case {
    int pressX, releaseX;
    std::optional<int> bank;
  };
  const Case rule[] = {
      {175, 175, 3},             // pressed and released in column 3
      {172, 221, 3},             // both edges of column 3
      {175, 225, std::nullopt},  // pressed in column 3, released in column 4
      {22, 71, 0},               // the first column's edges
      {21, 40, std::nullopt},    // left of the columns
      {40, 21, std::nullopt},
      {372, 421, 7},             // the last bank's column
      {423, 423, std::nullopt},  // column 8, inside the window
      {425, 424, std::nullopt},
      {430, 430, std::nullopt},  // beyond x 425
  };
  for (const Case& c : rule) {
    EXPECT_EQ(bankChosenBy(c.pressX, c.releaseX), c.bank) << c.pressX << " -> " << c.releaseX;
  }
}

class BankSquares : public ::testing::Test {
 protected:
  ProgramState state;
  BankSelectView view{state};
  RecordingSurface surface{kBankWindowHeight, kPanelGrey};
};

TEST_F(BankSquares, paintShowsNumbersOutlinesAndNoLitSquareBeforeTheFirstFrame) {
  RecordingCanvas canvas(kBankWindowWidth, kBankWindowHeight, kPanelGrey);
  view.paint(canvas);
  EXPECT_EQ(litSquares(canvas, kBankUnlit), kBankCount);
  for (int bank = 0; bank < kBankCount; ++bank) {
    const Point at = bankSquareAt(bank);
    for (Point p :
         {Point{at.x - 1, at.y - 1}, Point{at.x + 45, at.y - 1}, Point{at.x + 45, at.y + 45},
          Point{at.x - 1, at.y + 45}, Point{at.x + 20, at.y + 45}}) {
      EXPECT_EQ(canvas.pixel(p.x, p.y), kTextBlack) << bank << " at " << p.x << "," << p.y;
    }
    const std::optional<test::TextRecord> number = canvas.textAt(43 + 50 * bank, 58);
    ASSERT_TRUE(number.has_value()) << bank;
    EXPECT_EQ(number->text, std::to_string(bank));
    EXPECT_EQ(number->font, FontId::Fixed);
    EXPECT_EQ(number->colour, kTextBlack);
    EXPECT_EQ(number->background, kPanelGrey);
  }

  state.currentBank.store(5);
  RecordingCanvas running(kBankWindowWidth, kBankWindowHeight, kPanelGrey);
  view.paint(running);
  EXPECT_EQ(running.countPixels(kBankLit, square(5)), kBankSquareSize * kBankSquareSize);
  EXPECT_EQ(litSquares(running, kBankUnlit), kBankCount - 1);
}

TEST_F(BankSquares, theDisplayThreadsRedrawMovesTheLightOnTheAttachedWindowOnly) {
  view.redrawBankSquares(2);  // no window
  EXPECT_EQ(surface.drawings(), 0);
  view.attach(surface);
  EXPECT_TRUE(state.bankWindowOpen.load());
  view.redrawBankSquares(2);
  view.redrawBankSquares(6);
  EXPECT_EQ(surface.drawings(), 2);
  EXPECT_EQ(surface.canvas().countPixels(kBankLit, square(6)), kBankSquareSize * kBankSquareSize);
  EXPECT_EQ(surface.canvas().countPixels(kBankUnlit, square(2)), kBankSquareSize * kBankSquareSize);
  view.detach();
  EXPECT_FALSE(state.bankWindowOpen.load());
  view.redrawBankSquares(1);
  EXPECT_EQ(surface.drawings(), 2);
}

TEST_F(BankSquares, theDottedFrameFollowsTheMouseAndGoesWhenItLeaves) {
  view.attach(surface);
  RecordingCanvas& canvas = surface.canvas();
  // Column 2's frame runs from (123, 4) to (171, 75).
  view.mouseMoved(130);
  EXPECT_EQ(view.highlightedColumn(), 2);
  ASSERT_FALSE(canvas.lines().empty());
  for (const test::LineRecord& line : canvas.lines()) {
    EXPECT_EQ(line.pen, (Pen{kBankHighlightInk, 1, PenStyle::Dotted}));
  }
  EXPECT_EQ(canvas.lines().front().from, (Point{123, 4}));
  EXPECT_EQ(canvas.lines()[1].from, (Point{171, 4}));
  EXPECT_EQ(canvas.lines()[2].from, (Point{171, 75}));
  const int drawn = canvas.countPixels(kBankHighlightInk, {123, 4, 172, 76});
  EXPECT_GT(drawn, 0);

  // Within the same column nothing is drawn again.
  const size_t linesBefore = canvas.lines().size();
  view.mouseMoved(165);
  EXPECT_EQ(canvas.lines().size(), linesBefore);

  view.mouseMoved(280);  // column 5: its frame drawn, column 2's erased
  EXPECT_EQ(view.highlightedColumn(), 5);
  EXPECT_EQ(canvas.countPixels(kBankHighlightInk, {123, 4, 172, 76}), 0);
  EXPECT_EQ(canvas.countPixels(kBankHighlightInk, {273, 4, 322, 76}), drawn);

  view.mouseMoved(430);  // column 8 has no bank
  EXPECT_EQ(view.highlightedColumn(), -1);
  EXPECT_EQ(canvas.countPixels(kBankHighlightInk, {0, 0, 800, kBankWindowHeight}), 0);

  view.mouseMoved(30);
  EXPECT_EQ(view.highlightedColumn(), 0);
  view.mouseLeft();
  EXPECT_EQ(view.highlightedColumn(), -1);
  EXPECT_EQ(canvas.countPixels(kBankHighlightInk, {0, 0, 800, kBankWindowHeight}), 0);
}

}  // namespace
}  // namespace arv
