// The knock map and trip computer fed on one thread while another paints, switches views and
// clears them, as the display and UI threads do.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "stats/knock_map.h"
#include "stats/knock_table.h"
#include "stats/trip_computer.h"
#include "support/dispatch_payloads.h"

namespace arv {
namespace {

using test::Payload;

// One thread feeds 3000 running frames to a knock map and a trip computer, while the test's own
// thread builds texts, switches view and set, clears and recomputes until the feeder sets done.
// The knock counter rises by 100 a frame, worth one event per step. At the end no data cell may be
// above the limit.
TEST(StatsSharing, feedingWhilePaintingAndClearingKeepsEveryCellInRange) {
  std::atomic<uint16_t> total{0};
  KnockMap map(total);
  Settings settings;
  TripComputer trip(settings);
  std::atomic<bool> done{false};

  std::thread display([&] {
    TripFrameInputs in;
    in.engineRunning = true;
    for (int i = 1; i <= 3000; ++i) {
      const Payload p = Payload()
                            .running()
                            .rpm(2000 + (i % 40) * 100)
                            .mapByte(i % 256)
                            .knockCounter((i * 100) & 0xFFFF)
                            .retard(i % 200)
                            .speedCount(i & 0xFF)
                            .fuelCount((i / 2) & 0xFF)
                            .injector(100);
      const EngineValues values = decodeEngineValues(p.data(), {});
      knockFrame(map, values, true, true, 0);
      tripFrame(trip, values, true, in);
    }
    done.store(true);
  });

  int rounds = 0;
  while (!done.load()) {
    const KnockMapTexts texts = knockMapTexts(map);
    // Only this thread changes boostView, so it cannot differ between building the texts and this
    // comparison.
    EXPECT_EQ(texts.rows.size(), map.boostView == KnockSet::Boost ? 17u : 21u);
    setKnockView(map, static_cast<KnockView>(rounds % 4));
    setBoostView(map, rounds % 2 == 0 ? KnockSet::Standard : KnockSet::Boost);
    if (rounds % 50 == 0) {
      clearKnockMap(map);
      clearTrip(trip, 3);
    }
    computeTripValues(trip, rounds % 2);
    const TripShown shown = tripShown(trip);
    // An ASSERT here would return from the test with the thread still joinable, and destroying it
    // would end the program.
    EXPECT_GE(shown.instant, 0);
    ++rounds;
  }
  // The grids are read directly below, so the feeder must have finished.
  display.join();

  for (const KnockSetGrids* set : {&map.standard, &map.boost}) {
    for (KnockView v : {KnockView::Average, KnockView::Peak, KnockView::Total, KnockView::Counts}) {
      const KnockGrid& g = set->grid(v);
      for (int r = 1; r < g.rows; ++r) {
        for (int c = 1; c < g.columns; ++c) EXPECT_LE(g.cell[r][c], kKnockCellLimit);
      }
    }
  }
}

}  // namespace
}  // namespace arv
