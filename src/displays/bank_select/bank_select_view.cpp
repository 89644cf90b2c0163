// Painting the bank squares, the column frame, and the press and release rule.
#include "displays/bank_select/bank_select_view.h"

#include <array>
#include <cstdio>

#include "displays/outline.h"
#include "displays/status_panel/panel_colours.h"

namespace arv {
namespace {

// Paints the eight bank squares, frames the column under the mouse, and turns a press and release
// into a bank. A full paint draws on the canvas it is handed; square redraws and hover frames go
// through the attached surface instead. That pointer is shared by the display and UI threads, so
// surfaceMutex_ stays held until the drawing is done.
constexpr int kNumberY = 58;
constexpr int kHighlightTop = 4;
constexpr int kHighlightBottom = 75;

Rect squareRect(int bank) {
  const Point at = bankSquareAt(bank);
  return {at.x, at.y, at.x + kBankSquareSize, at.y + kBankSquareSize};
}

}  // namespace

std::optional<int> bankChosenBy(int pressX, int releaseX) {
  for (int x : {pressX, releaseX}) {
    if (x < kBankColumnsLeft || x > kBankClickRight) return std::nullopt;
  }
  // The pixel bounds admit a sliver past the last bank: x 422 gives (422 - 22) / 50 = 8, which the
  // kBankCount test turns away. A press at 71 released at 72 goes from column 0 to 1 and chooses
  // nothing.
  const int column = bankColumnAt(pressX);
  if (column != bankColumnAt(releaseX) || column >= kBankCount) return std::nullopt;
  return column;
}

void drawBankSquares(Canvas& canvas, int runningBank) {
  for (int bank = 0; bank < kBankCount; ++bank) {
    canvas.fillRect(squareRect(bank), bank == runningBank ? kBankLit : kBankUnlit);
  }
}

void BankSelectView::attach(WindowSurface& surface) {
  {
    std::lock_guard<std::mutex> lock(surfaceMutex_);
    surface_ = &surface;
  }
  highlighted_ = -1;
  state_.bankWindowOpen.store(true);
}

void BankSelectView::detach() {
  // Cleared before the surface is dropped; a redraw already past the flag either finishes before
  // the lock is granted or finds null and returns.
  state_.bankWindowOpen.store(false);
  std::lock_guard<std::mutex> lock(surfaceMutex_);
  surface_ = nullptr;
}

void BankSelectView::paint(Canvas& canvas) const {
  canvas.setPen({kTextBlack, 1, PenStyle::Solid});
  canvas.setFont(FontId::Fixed);
  canvas.setTextColour(kTextBlack);
  canvas.setBackgroundColour(kPanelGrey);
  const int running = state_.currentBank.load();
  for (int bank = 0; bank < kBankCount; ++bank) {
    char number[4];
    std::snprintf(number, sizeof number, "%d", bank);
    canvas.textOut(43 + 50 * bank, kNumberY, number);
    drawOutlineAround(canvas, squareRect(bank));
    canvas.fillRect(squareRect(bank), bank == running ? kBankLit : kBankUnlit);
  }
}

void BankSelectView::redrawBankSquares(int runningBank) {
  std::lock_guard<std::mutex> lock(surfaceMutex_);
  if (surface_ == nullptr) return;
  surface_->withCanvas([runningBank](Canvas& canvas) { drawBankSquares(canvas, runningBank); });
}

void BankSelectView::mouseMoved(int x) {
  const int column = bankColumnAt(x);
  if (column == highlighted_) return;
  const bool bankColumn = column >= 0 && column < kBankCount;
  // Column 8 and beyond get past the test above, because highlighted_ holds -1 there; with no
  // frame showing there is nothing to erase.
  if (!bankColumn && highlighted_ < 0) return;
  if (bankColumn) drawHighlight(column, false);
  if (highlighted_ >= 0) drawHighlight(highlighted_, true);
  highlighted_ = bankColumn ? column : -1;
}

void BankSelectView::mouseLeft() {
  if (highlighted_ >= 0) drawHighlight(highlighted_, true);
  highlighted_ = -1;
}

// The frame around a column, dotted, or in the background colour to take it away.
void BankSelectView::drawHighlight(int column, bool erase) {
  const int left = 23 + 50 * column;
  const int right = 71 + 50 * column;
  // The first point is repeated to close the ring. Column 2 spans x 123 to 171, just outside its
  // square at 125 to 170, so erasing in grey leaves the square intact.
  const std::array<Point, 5> ring = {{{left, kHighlightTop},
                                      {right, kHighlightTop},
                                      {right, kHighlightBottom},
                                      {left, kHighlightBottom},
                                      {left, kHighlightTop}}};
  const Pen pen =
      erase ? Pen{kPanelGrey, 1, PenStyle::Solid} : Pen{kBankHighlightInk, 1, PenStyle::Dotted};
  std::lock_guard<std::mutex> lock(surfaceMutex_);
  if (surface_ == nullptr) return;
  surface_->withCanvas([&](Canvas& canvas) {
    canvas.setPen(pen);
    canvas.polyline(ring);
  });
}

}  // namespace arv
