// Where a press lands on the analysis display's rows, and when a release is a drag.
#include "displays/analysis/analysis_geometry.h"

#include <gtest/gtest.h>

namespace arv {
namespace {

TEST(AnalysisGeometry, theRowsEndAtTheTextAreaAndItsLastWholeRow) {
  struct Case {
    int x, y, row;
  };
  const Case cases[] = {
      {100, 104 + 17 * 3 + 8, 3},
      {0, 150, -1},
      {774, 150, -1},
      {100, 103, -1},
      {100, 546, -1},  // row 26 is below the 26 rows
      {773, 545, 25},
      {1, 104, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(analysisRowAt(c.x, c.y), c.row) << c.x << "," << c.y;
}

TEST(AnalysisGeometry, aReleaseFiveOrMorePixelsAwayOnEitherAxisIsADrag) {
  EXPECT_FALSE(draggedTooFar(100, 100, 104, 96));
  EXPECT_TRUE(draggedTooFar(100, 100, 105, 100));
  EXPECT_TRUE(draggedTooFar(100, 100, 100, 95));
}

}  // namespace
}  // namespace arv
