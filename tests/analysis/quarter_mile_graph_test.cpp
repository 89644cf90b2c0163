// The quarter-mile graph's scales: where a line's values put the four curves in both speed units
// and both oxygen inputs, which line the cursor stands on, and the axis labels.
#include "analysis/quarter_mile_graph.h"

#include <gtest/gtest.h>

namespace arv {
namespace {

TEST(QuarterMileGraph, eachCurveIsScaledAndCappedAsItsAxis) {
  AnalysisLineFields line;
  line.rpm = 3000;
  line.speed = 150;  // above the MPH cap of 127, below the KPH cap of 204
  line.o2mV = 1200;  // above 1000 mV
  line.wideband = 14.7;
  line.tps = 50;
  const GraphSample mph = graphSampleOf(line, false, false);
  EXPECT_EQ(mph.rpmY, 504 - 144);       // 3000 / 20.8333 = 144.0
  EXPECT_EQ(mph.speedY, 504 - 381);     // 127 x 3
  EXPECT_EQ(mph.oxygenY, 504 - 382);    // 1000 / 10 x 3.82
  EXPECT_EQ(mph.throttleY, 504 - 191);  // 50 x 3.82
  const GraphSample kph = graphSampleOf(line, true, true);
  EXPECT_EQ(kph.speedY, 504 - 279);   // 150 x 1.86
  EXPECT_EQ(kph.oxygenY, 504 - 180);  // (14.7 - 10) x 38.2 = 179.54
  line.wideband = 25;
  EXPECT_EQ(graphSampleOf(line, false, true).oxygenY, 504 - 382);  // clamped to 20
}

TEST(QuarterMileGraph, theCursorStandsOnTheLineOfItsColumn) {
  EXPECT_EQ(graphLineAt(122, 40, 3), 43);
  EXPECT_EQ(graphLineAt(111, 40, 2), 40);
  EXPECT_EQ(graphLineAt(792, 0, 2), 340);
  EXPECT_EQ(graphCursorFor(20), 112);
  EXPECT_EQ(graphCursorFor(900), 792);
  EXPECT_EQ(graphCursorFor(400), 400);
}

TEST(QuarterMileGraph, axisLabels) {
  EXPECT_EQ(rpmAxisLabel(0), "0.0");
  EXPECT_EQ(rpmAxisLabel(5), "2.5");
  EXPECT_EQ(rpmAxisLabel(16), "8.0");
  EXPECT_EQ(speedAxisLabel(6), "120");
  EXPECT_EQ(speedAxisLabel(1), " 20");
  EXPECT_EQ(oxygenAxisLabel(3, false), ".3");
  EXPECT_EQ(oxygenAxisLabel(10, false), "1");
  EXPECT_EQ(oxygenAxisLabel(4, true), "14");
  EXPECT_EQ(throttleAxisLabel(10), "100");
}

}  // namespace
}  // namespace arv
