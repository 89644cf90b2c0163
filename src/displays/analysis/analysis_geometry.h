// Where the analysis display's text rows sit on the main window, in client pixels, and what a
// mouse press and release there mean for the view: the row pressed, and whether the release
// was a drag rather than a click.
#pragma once

#include <cstdlib>

#include "analysis/analysis_view_text.h"

namespace arv {

constexpr int kAnalysisRowHeight = 17;
constexpr int kAnalysisRowsTop = 104;
// The text area whose rows a click selects.
constexpr int kAnalysisAreaLeft = 1;
constexpr int kAnalysisAreaRight = 773;
constexpr int kAnalysisAreaTop = 104;
constexpr int kAnalysisAreaBottom = 546;
// A release this far from its press (on either axis) is a drag, not a click.
constexpr int kClickTolerance = 5;

// The row 0 … kAnalysisRows - 1 under (x, y); -1 outside the rows.
constexpr int analysisRowAt(int x, int y) {
  if (x < kAnalysisAreaLeft || x > kAnalysisAreaRight || y < kAnalysisAreaTop ||
      y > kAnalysisAreaBottom) {
    return -1;
  }
  const int row = (y - kAnalysisRowsTop) / kAnalysisRowHeight;
  return row < kAnalysisRows ? row : -1;
}

constexpr bool draggedTooFar(int pressX, int pressY, int releaseX, int releaseY) {
  return std::abs(releaseX - pressX) >= kClickTolerance ||
         std::abs(releaseY - pressY) >= kClickTolerance;
}

}  // namespace arv
