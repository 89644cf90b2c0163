// Accumulation of the spark-knock map from decoded frames.
#include "stats/knock_map.h"

#include <algorithm>

namespace arv {
namespace {

// Sorts knock events and spark retard into two sets of RPM by pressure grids, one frame at a time.
// knockFrame turns the step of the rolling knock counter into events, picks a cell with
// standardKnockCell or boostKnockCell and lets enterKnock update the statistics there. The axis
// values share the arrays with the data, in row 0 and column 0. Functions that change a KnockMap
// hold its mutex for their whole body, while the cell and event helpers work on their arguments
// alone.
template <size_t Rows, size_t Columns>
void setAxes(KnockSetGrids& set, const std::array<int, Rows>& rpm,
             const std::array<int, Columns>& pressure) {
  for (KnockView view :
       {KnockView::Average, KnockView::Peak, KnockView::Total, KnockView::Counts}) {
    KnockGrid& g = set.grid(view);
    g.rows = static_cast<int>(Rows) + 1;
    g.columns = static_cast<int>(Columns) + 1;
    for (size_t r = 0; r < Rows; ++r) g.cell[r + 1][0] = static_cast<uint32_t>(rpm[r]);
    for (size_t c = 0; c < Columns; ++c) g.cell[0][c + 1] = static_cast<uint32_t>(pressure[c]);
  }
}

void clearData(KnockGrid& g) {
  // Starts at 1 to spare the axes, which the constructor fills in and nothing rebuilds after a
  // clear.
  for (int r = 1; r < g.rows; ++r) {
    for (int c = 1; c < g.columns; ++c) g.cell[r][c] = 0;
  }
}

uint32_t limited(uint32_t value) { return std::min(value, kKnockCellLimit); }

// Rounded MAP of the display scale, never above 100.
int roundedMap(double mapDisplay) { return std::min(static_cast<int>(mapDisplay + 0.5), 100); }

// kPa above atmosphere from the 2- or 3-bar reading; 0 with a 1-bar sensor or without boost.
int boostKpaOf(double pressure, int mapSensorBars) {
  if (mapSensorBars < 2) return 0;
  const double limit = mapSensorBars == 2 ? 100 : 200;
  // Capped before the cast so that the result stays on the boost axis; a 2-bar reading of 150.6
  // gives 51.1, cut to 51.
  const int kpa = static_cast<int>(std::min(pressure - 100 + 0.5, limit));
  return kpa > 0 ? kpa : 0;
}

// Enters one knock frame of d x 100 events with the frame's retard, degrees, into a cell.
void enterKnock(KnockSetGrids& set, KnockCell at, uint16_t events, double retard) {
  uint32_t& counts = set.counts.cell[at.row][at.column];
  counts = limited(counts + events);
  const int hundredths = static_cast<int>(retard * 100);
  // A frame without retard has its events counted above but leaves the retard grids alone, so 0
  // there keeps meaning no entry.
  if (hundredths <= 0) return;
  const uint32_t r = limited(static_cast<uint32_t>(hundredths) + 50);
  uint32_t& average = set.average.cell[at.row][at.column];
  // The newest frame weighs as much as all earlier ones together: 4 degrees, then 2, enter as 450
  // and 250 and give average 350, peak 450 and total 700.
  average = average == 0 ? r : (average + r) / 2;
  uint32_t& peak = set.peak.cell[at.row][at.column];
  if (peak < r) peak = r;
  uint32_t& total = set.total.cell[at.row][at.column];
  total = limited(total + r);
}

}  // namespace

KnockGrid& KnockSetGrids::grid(KnockView view) {
  switch (view) {
    case KnockView::Peak:
      return peak;
    case KnockView::Total:
      return total;
    case KnockView::Counts:
      return counts;
    default:
      return average;
  }
}

const KnockGrid& KnockSetGrids::grid(KnockView view) const {
  return const_cast<KnockSetGrids*>(this)->grid(view);
}

KnockMap::KnockMap(std::atomic<uint16_t>& total) : knockTotal(total) {
  setAxes(standard, kStandardRpmAxis, kStandardMapAxis);
  setAxes(boost, kBoostRpmAxis, kBoostKpaAxis);
}

const KnockSetGrids& knockSet(const KnockMap& map, KnockSet set) {
  return set == KnockSet::Boost ? map.boost : map.standard;
}

KnockCell standardKnockCell(int engineSpeed, int mapKpa) {
  const int n = std::clamp(engineSpeed, 400, 6375) / 25;
  const double m = mapKpa;
  KnockCell cell;
  // Columns are 10 kPa apart up to 70 and 5 kPa apart above; 83 kPa gives 10 / 5 + 7 = 9, the 85
  // column.
  cell.column = m < 72 ? static_cast<int>((m - 20 + 5) / 10 + 1)
                       : static_cast<int>((m - 20 + 2.5 - 55.5) / 5 + 7);
  // The clamp keeps n within 16 to 255 and so the row within 1 to 21; 3000 RPM is n = 120, giving
  // 16 / 16 + 12 = 13, the 3200 row.
  cell.row = n < 104 ? static_cast<int>((n - 16 + 4) / 8.0 + 1)
                     : static_cast<int>((n - 16 + 8 - 96) / 16.0 + 12);
  return cell;
}

KnockCell boostKnockCell(int engineSpeed, int boostKpa, int mapSensorBars) {
  const int n = std::clamp(engineSpeed, 400, 6375) / 25;
  KnockCell cell;
  if (mapSensorBars == 2) {
    cell.column = static_cast<int>((boostKpa + 5) / 10.0 + 1);
  } else if (mapSensorBars == 3) {
    // Halved to share the 2-bar axis: 120 kPa of boost becomes 60 and lands in column 7, axis
    // value 160, headed 220.
    cell.column = static_cast<int>((boostKpa / 2.0 + 5) / 10 + 1);
  } else {
    cell.column = 1;
  }
  cell.row = static_cast<int>((n + 8) / 16.0 + 1);
  return cell;
}

int knockEvents(uint16_t previous, uint16_t counter) {
  const uint16_t d = counter >= previous ? static_cast<uint16_t>(counter - previous)
                                         : static_cast<uint16_t>(65535 - previous + counter);
  // The remainder is dropped, not carried over, because knockFrame stores the full counter as the
  // previous one; a step of 200 gives 3 events.
  return d / 63;
}

bool knockFrame(KnockMap& map, const EngineValues& v, bool active, bool engineRunning,
                int frameSkipCount) {
  std::lock_guard<std::mutex> lock(map.mutex);
  const EcmConfig& ecm = v.ecm;
  map.engineSpeed = v.rpm;
  map.mapSensorBars = ecm.mapSensorBars;
  map.engineRunning = engineRunning;

  map.map = roundedMap(v.mapDisplay);
  map.shownMap = map.map;
  map.boostKpa = boostKpaOf(v.map, ecm.mapSensorBars);
  if (map.boostKpa > 0) map.shownMap = static_cast<int>(v.map + 0.5);

  const auto counter = static_cast<uint16_t>(v.knkCt);
  if (engineRunning) {
    map.standardCell = standardKnockCell(map.engineSpeed, map.map);
    map.boostCell = boostKnockCell(map.engineSpeed, map.boostKpa, ecm.mapSensorBars);
    const int events = map.counterKnown ? knockEvents(map.previousCounter, counter) : 0;
    map.previousCounter = counter;
    map.counterKnown = true;
    if (events > 0) map.knockTotal.fetch_add(static_cast<uint16_t>(events));
    // Kept in 16 bits: only a counter step of more than 41000 in one frame wraps it.
    const auto scaled = static_cast<uint16_t>(events * 100);
    map.inBoost = ecm.mapSensorBars > 1 && v.boostCount != 0;
    if (scaled > 0) {
      if (map.inBoost) {
        enterKnock(map.boost, map.boostCell, scaled, v.rt);
      } else {
        enterKnock(map.standard, map.standardCell, scaled, v.rt);
      }
    }
  } else {
    // The baseline follows the counter while the engine is stopped too, so steps made meanwhile
    // are not entered as knock at the next start.
    map.previousCounter = counter;
    map.counterKnown = true;
  }

  map.redrawCounter += 1;
  // The counter keeps growing while the display is hidden, so a long hidden display is redrawn on
  // its first active frame.
  if (map.redrawCounter > frameSkipCount && active) {
    map.redrawCounter = 0;
    return true;
  }
  return false;
}

void knockSourceChanged(KnockMap& map) {
  std::lock_guard<std::mutex> lock(map.mutex);
  map.counterKnown = false;
}

void clearKnockMap(KnockMap& map) {
  std::lock_guard<std::mutex> lock(map.mutex);
  for (KnockSetGrids* set : {&map.standard, &map.boost}) {
    for (KnockView v : {KnockView::Average, KnockView::Peak, KnockView::Total, KnockView::Counts}) {
      clearData(set->grid(v));
    }
  }
  map.knockTotal.store(0);
}

void setKnockView(KnockMap& map, KnockView view) {
  std::lock_guard<std::mutex> lock(map.mutex);
  map.knockView = view;
}

void setBoostView(KnockMap& map, KnockSet set) {
  std::lock_guard<std::mutex> lock(map.mutex);
  map.boostView = set;
}

}  // namespace arv
