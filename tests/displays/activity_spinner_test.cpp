// The activity indicator's spoke geometry.
#include "displays/activity_spinner.h"

#include <gtest/gtest.h>

namespace arv {
namespace {

TEST(ActivitySpinner, spokesRunFromRadius8To20AroundTheCentreTruncated) {
  const auto spokes = spinnerSpokes();
  // Spoke 0 at 1 degree: c = 359 degrees, just left of straight down.
  EXPECT_EQ(spokes[0].inner, (Point{739, 47}));
  EXPECT_EQ(spokes[0].outer, (Point{739, 59}));
  // Spoke 3 at 91 degrees: c = 269 degrees, pointing left and a little up.
  EXPECT_EQ(spokes[3].inner, (Point{732, 39}));
  EXPECT_EQ(spokes[3].outer, (Point{720, 39}));
  // Spoke 6 at 181 degrees: c = 179 degrees, pointing up.
  EXPECT_EQ(spokes[6].inner, (Point{740, 32}));
  EXPECT_EQ(spokes[6].outer, (Point{740, 20}));
}

}  // namespace
}  // namespace arv
