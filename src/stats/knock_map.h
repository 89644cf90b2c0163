// The spark-knock map: knock events and the spark retard the ECM applied, accumulated per
// RPM x MAP cell in a Standard set and a Boost set, and the running total of knock events.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>

#include "decoding/engine_values.h"

namespace arv {

// Every grid value stops here (shown as 255).
constexpr uint32_t kKnockCellLimit = 25500;

// Axes: RPM down column 0 (rows 1..), pressure along row 0 (columns 1..).
inline constexpr std::array<int, 21> kStandardRpmAxis = {400,  600,  800,  1000, 1200, 1400, 1600,
                                                         1800, 2000, 2200, 2400, 2800, 3200, 3600,
                                                         4000, 4400, 4800, 5200, 5600, 6000, 6375};
inline constexpr std::array<int, 12> kStandardMapAxis = {20, 30, 40, 50, 60, 70,
                                                         75, 80, 85, 90, 95, 100};
inline constexpr std::array<int, 17> kBoostRpmAxis = {0,    400,  800,  1200, 1600, 2000,
                                                      2400, 2800, 3200, 3600, 4000, 4400,
                                                      4800, 5200, 5600, 6000, 6375};
// Absolute kPa; headed as 2 x value - 100 with a 3-bar sensor.
inline constexpr std::array<int, 11> kBoostKpaAxis = {100, 110, 120, 130, 140, 150,
                                                      160, 170, 180, 190, 200};

// One statistic of one set. Retard cells hold degrees x 100 (+ 50), count cells events x 100;
// 0 means no entry. Cell [0][0] holds nothing.
struct KnockGrid {
  static constexpr int kMaxRows = 22;
  static constexpr int kMaxColumns = 13;
  int rows = 0;
  int columns = 0;
  std::array<std::array<uint32_t, kMaxColumns>, kMaxRows> cell{};
};

enum class KnockView : int { Average = 0, Peak = 1, Total = 2, Counts = 3 };
enum class KnockSet : int { Standard = 0, Boost = 1 };

struct KnockSetGrids {
  KnockGrid average, peak, total, counts;

  KnockGrid& grid(KnockView view);
  const KnockGrid& grid(KnockView view) const;
};

struct KnockCell {
  int row = 0;
  int column = 0;
};

// The whole map. Written by the display thread, painted, switched and cleared from the UI
// thread: every function below takes `mutex`; read the fields directly only where no other
// thread runs.
struct KnockMap {
  // knockTotal is the program-wide KnockTotal that the main display's KNK bar reads.
  explicit KnockMap(std::atomic<uint16_t>& knockTotal);
  KnockMap(const KnockMap&) = delete;
  KnockMap& operator=(const KnockMap&) = delete;

  mutable std::mutex mutex;
  KnockSetGrids standard;
  KnockSetGrids boost;
  KnockView knockView = KnockView::Average;  // survives leaving the display
  KnockSet boostView = KnockSet::Standard;
  bool inBoost = false;  // the latest running frame belonged to the Boost set
  uint16_t previousCounter = 0;
  // False after a change of the frame source: the next counter belongs to another stream and
  // only becomes the previous one.
  bool counterKnown = true;
  std::atomic<uint16_t>& knockTotal;  // wraps at 65536
  KnockCell standardCell;             // of the latest running frame
  KnockCell boostCell;
  int map = 0;       // rounded display-scale MAP, kPa
  int boostKpa = 0;  // kPa above 100 absolute, 0 without boost
  int shownMap = 0;
  int redrawCounter = 0;
  // The latest frame's engine speed, sensor and latch, for drawing.
  int engineSpeed = 0;
  int mapSensorBars = 1;
  bool engineRunning = false;
};

const KnockSetGrids& knockSet(const KnockMap& map, KnockSet set);

// One decoded frame. Returns true when the live redraw is due: `active` (the knock display is
// shown) and more than frameSkipCount frames since the last one.
bool knockFrame(KnockMap& map, const EngineValues& values, bool active, bool engineRunning,
                int frameSkipCount);

// The frames now come from another stream (playback started or stopped, the port reopened).
void knockSourceChanged(KnockMap& map);

// "Clear Data": every data cell of the eight grids and KnockTotal to 0.
void clearKnockMap(KnockMap& map);

// The display's buttons.
void setKnockView(KnockMap& map, KnockView view);
void setBoostView(KnockMap& map, KnockSet set);

// The cells a frame falls into, exposed for the table's highlight and for tests.
KnockCell standardKnockCell(int engineSpeed, int mapKpa);
KnockCell boostKnockCell(int engineSpeed, int boostKpa, int mapSensorBars);

// Knock events between two readings of the 16-bit counter (a decrease is a wrap).
int knockEvents(uint16_t previous, uint16_t counter);

}  // namespace arv
