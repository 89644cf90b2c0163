// The trip computer: warm-up, counter steps, the weighted fuel totals, the derived values and
// their units, and the values shown while the ECM constants are still 0.
#include "stats/trip_computer.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/dispatch_payloads.h"

namespace arv {
namespace {

using test::Payload;

// Checks the trip computer from raw counters to the figures shown. After 74 warm-up frames,
// tripFrame adds each step of the 8-bit speed and fuel counters to the totals while the engine
// runs, with fuel weighted by the injector constant. computeTripValues turns totals and history
// into distance, fuel and economy, where 0 selects miles and gallons and 1 kilometres and litres,
// and tripShown returns the results as scaled integers. Tests of the arithmetic alone set the
// totals or the history directly instead of feeding frames.
class TripComputerTest : public ::testing::Test {
 protected:
  // A running 4-cylinder engine, ECM code level 0 (2002 pulses per mile), flow constant 100,
  // injector constant 100.
  static Payload frame(int speed, int fuel, int rpm = 2000) {
    // The default of 2000 RPM lies below the four-cylinder threshold of 4800, so the high-RPM
    // correction leaves the fuel counts alone.
    return Payload()
        .running()
        .cylinders(4)
        .rpm(rpm)
        .injector(100)
        .flowConstant(100)
        .speedCount(speed)
        .fuelCount(fuel);
  }
  bool feed(const Payload& p, bool running = true, bool active = false) {
    TripFrameInputs in;
    in.engineRunning = running;
    in.frameSkipCount = 3;
    // Comes back as wbAfr in tenths with the rest cut off: 147.
    in.preferredWideband = 14.75;
    return tripFrame(trip_, decodeEngineValues(p.data(), {}), active, in);
  }
  // Fills the warm-up (74 frames) with a steady frame.
  void warmUp(const Payload& p) {
    for (int i = 0; i < kTripWarmUpFrames; ++i) feed(p);
  }

  // Must stay declared before trip_, which is constructed from it.
  Settings settings_;
  TripComputer trip_{settings_};
};

TEST_F(TripComputerTest, firstFiveFramesAreIgnoredAndTheNext69OnlyFillTheHistory) {
  for (int i = 1; i <= 5; ++i) feed(frame(i, i));
  EXPECT_EQ(trip_.history.back().speedCount, 0u);
  for (int i = 6; i <= kTripWarmUpFrames; ++i) feed(frame(i, i));
  // The back is the newest entry and the front the oldest. Frames 7 to 74 make 68 entries, so
  // frame 6 has already been pushed out.
  EXPECT_EQ(trip_.history.back().speedCount, 74u);
  EXPECT_EQ(trip_.history.front().speedCount, 7u);
  EXPECT_FALSE(trip_.warmedUp);
  EXPECT_EQ(trip_.totalVss, 0.0);
  EXPECT_EQ(trip_.totalPw, 0.0);

  // The first warm frame adds its step, 75 - 74 = 1, and not the 75 that the counter reads.
  feed(frame(75, 75));
  EXPECT_TRUE(trip_.warmedUp);
  EXPECT_EQ(trip_.totalVss, 1.0);
  EXPECT_EQ(trip_.totalPw, 1.0);
  EXPECT_EQ(trip_.bfrVssPpm, 2002);
  EXPECT_EQ(trip_.bfrFlwCnst, 100);
}

TEST_F(TripComputerTest, countersThatGoDownAreWrapsOfEightBits) {
  warmUp(frame(250, 200));
  // 256 - 250 + 4 = 10 pulses and 256 - 200 + 3 = 59 fuel counts.
  feed(frame(4, 3));
  EXPECT_EQ(trip_.totalVss, 10.0);
  EXPECT_EQ(trip_.totalPw, 59.0);
}

TEST_F(TripComputerTest, nothingAccumulatesWhileTheEngineIsStopped) {
  warmUp(frame(0, 0));
  feed(frame(10, 10), false);
  EXPECT_EQ(trip_.totalVss, 0.0);
  // The stopped frame still became the previous one, so this adds 20 - 10 and not 20.
  feed(frame(20, 20));
  EXPECT_EQ(trip_.totalVss, 10.0);
}

TEST_F(TripComputerTest, fuelIsWeightedByTheSmallestInjectorConstantOfTheRun) {
  warmUp(frame(0, 0));
  feed(frame(0, 10));  // constant 100: the run's smallest
  // These 10 counts are weighted by 100 / 200 and add 5.
  feed(frame(0, 20).injector(200));
  EXPECT_DOUBLE_EQ(trip_.totalPw, 10 + 10 * 100.0 / 200);
  EXPECT_EQ(trip_.minInjectorConstant, 100);
  feed(frame(0, 30).injector(199, 128));  // 199 + 1 for the low byte's bit 7
  EXPECT_DOUBLE_EQ(trip_.totalPw, 15 + 5);
}

// Two runs of 200 frames that differ in one frame's injector constant byte: the frame with
// constant 0 must not become the run's minimum and stop the fuel count.
TEST_F(TripComputerTest, aFrameWithInjectorConstantZeroLeavesTheMinimumAndTheFuelCount) {
  // Both runs use the same trip_, so each begins by clearing and warming up. Fuel rises by 3 a
  // frame, 600 over 200 frames, through two wraps of the byte.
  auto run = [this](bool zeroFrame) {
    clearTrip(trip_, 3);
    warmUp(frame(0, 0));
    for (int i = 1; i <= 200; ++i) {
      Payload p = frame(i % 256, (i * 3) % 256);
      if (zeroFrame && i == 20) p.injector(0);
      feed(p);
    }
    return std::pair{trip_.totalPw, trip_.minInjectorConstant};
  };
  const auto [steadyPw, steadyMin] = run(false);
  const auto [zeroPw, zeroMin] = run(true);
  EXPECT_EQ(steadyMin, 100);
  EXPECT_EQ(zeroMin, 100);
  EXPECT_EQ(steadyPw, 600.0);
  // Equal totals also mean that the 3 counts of the zero frame itself are kept at full weight.
  EXPECT_EQ(zeroPw, steadyPw);
}

TEST_F(TripComputerTest, highRpmAddsTheCountsTheEcmMissesAboveTheThreshold) {
  struct Case {
    int rpm;
    double added;
  };
  // Above the threshold the step is scaled by rpm / threshold: 10 * 6000 / 4800 = 12.5. At the
  // threshold itself nothing is added.
  for (const Case c : {Case{6000, 12.5}, Case{4800, 10.0}, Case{2000, 10.0}}) {
    TripComputer trip(settings_);
    TripFrameInputs in;
    in.engineRunning = true;
    const EngineValues steady = decodeEngineValues(frame(0, 0, c.rpm).data(), {});
    for (int i = 0; i < kTripWarmUpFrames; ++i) tripFrame(trip, steady, false, in);
    tripFrame(trip, decodeEngineValues(frame(0, 10, c.rpm).data(), {}), false, in);
    EXPECT_DOUBLE_EQ(trip.totalPw, c.added) << c.rpm << " RPM";
  }
  // These thresholds equal 19200 / cylinders, as does the 4800 for four, but nine cylinders give
  // 0.
  EXPECT_EQ(highRpmThreshold(8), 2400);
  EXPECT_EQ(highRpmThreshold(2), 9600);
  EXPECT_EQ(highRpmThreshold(9), 0);
}

TEST_F(TripComputerTest, distanceFuelAndAverageFromTheTotals) {
  trip_.bfrVssPpm = 2002;
  trip_.bfrFlwCnst = 100;
  trip_.totalVss = 20020;  // 10 miles
  trip_.totalPw = 36864;   // 1.0000 gallons
  computeTripValues(trip_, 0);
  TripShown shown = tripShown(trip_);
  // Distance and average are in tenths, fuel in hundredths.
  EXPECT_EQ(shown.distance, 100);
  EXPECT_EQ(shown.fuel, 100);
  EXPECT_EQ(shown.average, 100);

  computeTripValues(trip_, 1);
  shown = tripShown(trip_);
  // The metric figures are cut off, not rounded: 16.09 km, 3.785 litres and 4.25 km/L.
  EXPECT_EQ(shown.distance, 160);  // 16.0 km
  EXPECT_EQ(shown.fuel, 378);      // 3.78 litres
  EXPECT_EQ(shown.average, 42);    // 4.2 km/L

  trip_.totalPw = 0;  // no fuel: the average keeps what it showed
  computeTripValues(trip_, 0);
  EXPECT_EQ(tripShown(trip_).average, 42);
  EXPECT_EQ(tripShown(trip_).fuel, 0);
}

TEST_F(TripComputerTest, instantEconomyOverTheHistoryWindow) {
  // The speed counter reaches only 150 by the last frame, so no wrap falls inside the window.
  for (int i = 1; i <= kTripWarmUpFrames + 1; ++i) feed(frame((2 * i) & 0xFF, i));
  computeTripValues(trip_, 0);
  // 134 pulses and 67 counts over the 67 steps: 0.06693 miles on 0.0018175 gallons.
  EXPECT_EQ(tripShown(trip_).instant, 37);
  computeTripValues(trip_, 1);
  // 36.8 miles per gallon is about 15.7 km per litre, shown as 15.
  EXPECT_EQ(tripShown(trip_).instant, 15);
}

TEST_F(TripComputerTest, noFuelInTheWindowShows99AndEconomyIsCapped) {
  for (int i = 1; i <= kTripWarmUpFrames + 1; ++i) feed(frame(i, 0));
  computeTripValues(trip_, 0);
  EXPECT_EQ(tripShown(trip_).instant, 99);

  trip_.bfrVssPpm = 100;  // a huge distance on a drop of fuel
  trip_.bfrFlwCnst = 1;
  // At 100 pulses a mile this is 1e10 miles, or 1e11 tenths, more than a 32-bit integer holds. The
  // distance must still come out positive.
  trip_.totalVss = 1e12;
  trip_.totalPw = 1;
  computeTripValues(trip_, 0);
  EXPECT_EQ(tripShown(trip_).average, 999);
  EXPECT_GT(tripShown(trip_).distance, 0);
}

TEST_F(TripComputerTest, zeroConstantsShowZerosAndNeverNan) {
  struct Case {
    const char* what;
    int ppm, flow;
    uint32_t injector;
  };
  const Case cases[] = {
      {"everything 0", 0, 0, 0},
      {"no pulse rate", 0, 100, 100},
      {"no flow constant", 2002, 0, 100},
      {"no injector constant", 2002, 100, 0},
  };
  for (const Case& c : cases) {
    TripComputer trip(settings_);
    // Fills the history by hand with one pulse and one fuel count per step. The window then does
    // hold fuel, and the zero constants are what the formulas have to cope with.
    for (int i = 0; i < kTripHistoryLength; ++i) {
      trip.history[static_cast<size_t>(i)] = {static_cast<uint32_t>(i), static_cast<uint32_t>(i),
                                              3000, c.injector};
    }
    trip.bfrVssPpm = c.ppm;
    trip.bfrFlwCnst = c.flow;
    trip.minInjectorConstant = static_cast<int>(c.injector);
    trip.totalVss = 5000;
    trip.totalPw = 5000;
    computeTripValues(trip, 0);
    const TripShown s = tripShown(trip);
    for (int v : {s.instant, s.average, s.distance, s.fuel}) {
      EXPECT_GE(v, 0) << c.what;
      EXPECT_LE(v, 999999) << c.what;
    }
    if (c.ppm == 0) {
      EXPECT_EQ(s.distance, 0) << c.what;
    }
    if (c.flow == 0) {
      EXPECT_EQ(s.fuel, 0) << c.what;
    }
    if (c.flow == 0 || c.ppm == 0) {
      EXPECT_EQ(s.instant, 0) << c.what;
    }
  }
  TripComputer fresh(settings_);
  computeTripValues(fresh, 0);
  const TripShown s = tripShown(fresh);
  // No fuel step in the window gives 99 here too, while the figures based on totals stay 0.
  EXPECT_EQ(s.instant, 99);
  EXPECT_EQ(s.average, 0);
  EXPECT_EQ(s.distance, 0);
  EXPECT_EQ(s.fuel, 0);
}

TEST_F(TripComputerTest, clearTripEmptiesEverythingAndTheFirstWarmFrameRedraws) {
  warmUp(frame(0, 0));
  feed(frame(50, 50));
  clearTrip(trip_, 3);
  EXPECT_EQ(trip_.totalVss, 0.0);
  EXPECT_EQ(trip_.history.back().speedCount, 0u);
  EXPECT_EQ(trip_.bfrVssPpm, 0);
  // Starts at the top of a byte's range, so a lower constant in the new run can replace it.
  EXPECT_EQ(trip_.minInjectorConstant, 255);

  int firstRedraw = 0;
  for (int i = 1; i <= kTripWarmUpFrames + 4 && firstRedraw == 0; ++i) {
    if (feed(frame(0, 0), true, true)) firstRedraw = i;
  }
  // Frame 75 is the first warm one and asks for a redraw at once, without waiting out the skip of
  // 3.
  EXPECT_EQ(firstRedraw, kTripWarmUpFrames + 1);
  EXPECT_EQ(tripShown(trip_).wbAfr, 147);
  EXPECT_EQ(tripShown(trip_).rpm, 2000);
}

TEST_F(TripComputerTest, resetTripRunRestartsTheWarmUpButKeepsTotals) {
  warmUp(frame(0, 0));
  feed(frame(30, 30));
  resetTripRun(trip_, 3);
  EXPECT_FALSE(trip_.warmedUp);
  // The jump from 30 to 60 falls within the new warm-up and is not counted. Only the later step
  // from 60 to 70 is.
  for (int i = 0; i < kTripWarmUpFrames; ++i) feed(frame(60, 60));
  EXPECT_EQ(trip_.totalVss, 30.0);
  EXPECT_EQ(trip_.history.front().speedCount, 60u);
  feed(frame(70, 70));
  EXPECT_EQ(trip_.totalVss, 40.0);
}

TEST_F(TripComputerTest, tripKeysComeFromAndGoBackToTheSettings) {
  settings_.totalVss = 4004;
  settings_.totalPw = 100.5;
  settings_.bfrVssPpm = 4004;
  settings_.bfrFlwCnst = 17;
  TripComputer trip(settings_);
  computeTripValues(trip, 0);
  // 4004 saved pulses at 4004 a mile make 1 mile, or 10 tenths, so the constructor has taken over
  // the saved values.
  EXPECT_EQ(tripShown(trip).distance, 10);
  Settings out;
  storeTripKeys(trip, out);
  EXPECT_EQ(out.totalVss, 4004.0);
  EXPECT_EQ(out.totalPw, 100.5);
  EXPECT_EQ(out.bfrVssPpm, 4004);
  EXPECT_EQ(out.bfrFlwCnst, 17);
}

TEST_F(TripComputerTest, bannerAndMapBarFollowTheLatestFrame) {
  // Bit 7 of byte 13 reports PE and bit 2 of byte 3 lean cruise. Both are set here to test which
  // one wins.
  warmUp(frame(0, 0).set(13, 0x80).set(3, 0x04).mapByte(128));  // PE wins over lean cruise
  computeTripValues(trip_, 0);
  EXPECT_TRUE(tripShown(trip_).pe);
  EXPECT_FALSE(tripShown(trip_).leanCruise);
  EXPECT_DOUBLE_EQ(tripShown(trip_).mapBarValue, 60.0);
  BannerPaint banner = drawTripBanner(trip_);
  EXPECT_TRUE(banner.erase);
  EXPECT_EQ(banner.show, TripBanner::Pe);
  // Drawing records which banner is up, so a repeated call has nothing to erase and the order of
  // these calls matters.
  EXPECT_FALSE(drawTripBanner(trip_).erase);  // already shown

  MapBarStroke bar = drawTripMapBar(trip_);
  EXPECT_EQ(bar.bar->newTop, 171 - 86 - 1);  // 60 kPa of 20..100 is half the bar
  EXPECT_TRUE(bar.erase);
  EXPECT_EQ(bar.firstRow, 0);
  // The new top is row 84, so the rows above it, 0 to 83, are erased.
  EXPECT_EQ(bar.lastRow, 83);

  feed(frame(0, 0).set(3, 0x04).mapByte(255));
  computeTripValues(trip_, 0);
  EXPECT_TRUE(tripShown(trip_).leanCruise);
  EXPECT_EQ(drawTripBanner(trip_).show, TripBanner::LeanCruise);
  bar = drawTripMapBar(trip_);
  EXPECT_FALSE(bar.erase);
  EXPECT_EQ(bar.firstRow, 0);  // 99.7 kPa fills the bar to its top row
  // A growing bar is painted from its new top down to the old one at row 84.
  EXPECT_EQ(bar.lastRow, 84);

  feed(frame(0, 0).sensorBars(2).rawMap(100));
  computeTripValues(trip_, 0);
  // After the change of sensor a strip is not enough, and the whole window is to be repainted.
  EXPECT_TRUE(drawTripMapBar(trip_).repaintWindow);
  EXPECT_DOUBLE_EQ(tripShown(trip_).mapBarValue, 100 * 0.7705 + 8);
}

}  // namespace
}  // namespace arv
