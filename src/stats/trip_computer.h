// The trip computer: distance, fuel used and economy (instant over the last 68 frames, average
// over the trip) from the frame's rolling speed-sensor and fuel counters.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

#include "config/settings.h"
#include "decoding/engine_values.h"
#include "protocol/payload_fields.h"
#include "stats/trip_digits.h"

namespace arv {

constexpr int kTripHistoryLength = 68;
constexpr int kTripIgnoredFrames = 5;                       // after a reset
constexpr int kTripWarmUpFrames = 74;                       // ignored plus history-filling frames
constexpr double kCountsToGallons = 0.00390630961 / 14400;  // times [BFRFLWCNST]
constexpr double kLitresPerGallon = 3.785;
constexpr double kEconomyLimit = 99.9;

struct TripHistoryEntry {
  uint32_t speedCount = 0;  // EngineValues::vssCount
  uint32_t fuelCount = 0;   // EngineValues::fuelCount
  uint32_t rpm = 0;
  uint32_t injectorConstant = 0;  // EngineValues::bpc
};

// The trip display's MAP bar for one sensor kind: the fields of a bar gauge the display uses,
// with the bar's height in pixels in place of its colour.
struct MapBar {
  const char* label;
  const char* units;
  int min, max, step;
  int x, y;
  int height;
  double value = 0;
  int newTop = 0;
  int lastTop = 0;
};

// One per MapSensorBars value 1, 2, 3: the one-bar bar shows the display-scale MAP, the others
// the MAP reading of their sensor.
inline constexpr std::array<MapBar, 3> kMapBarRecord = {{
    {"MAP", "KPa", 20, 100, 20, 400, 300, 171},
    {"MAP", "KPa", 20, 200, 20, 400, 95, 376},
    {"MAP", "KPa", 20, 300, 40, 400, 95, 376},
}};

// The value the MAP bar of the frame's sensor shows.
inline double tripMapBarValue(const EngineValues& values) {
  return values.ecm.mapSensorBars > 1 ? values.map : values.mapDisplay;
}

// RPM above which the ECM's fuel counter under-reads, by CylinderCode.
struct HighRpmRow {
  int cylinderCode;
  int rpm;
};
inline constexpr std::array<HighRpmRow, 7> kHighRpmThresholds = {{
    {2, 9600},
    {3, 7200},
    {4, 4800},
    {5, 4200},
    {6, 3600},
    {7, 3000},
    {8, 2400},
}};

// The threshold for a cylinder code; 0 for a code without one.
constexpr int highRpmThreshold(int cylinderCode) {
  for (const HighRpmRow& row : kHighRpmThresholds) {
    if (row.cylinderCode == cylinderCode) return row.rpm;
  }
  return 0;
}

enum class TripBanner : int { None = 0, LeanCruise = 1, Pe = 2 };

// The values the display shows, as integers in the units of [KPHORMPH].
struct TripShown {
  int instant = 0;   // whole units
  int average = 0;   // tenths
  int distance = 0;  // tenths
  int fuel = 0;      // hundredths
  int rpm = 0;
  int wbAfr = 0;  // tenths
  bool pe = false;
  bool leanCruise = false;
  double mapBarValue = 0;
};

// The settings and latch a frame is taken with.
struct TripFrameInputs {
  bool engineRunning = false;
  int frameSkipCount = 3;
  int kphOrMph = 0;
  double preferredWideband = 0;
};

// One object for the whole run. Written by the display thread; painted, cleared and reset from
// the UI thread: every function below takes `mutex`.
struct TripComputer {
  // Takes [TOTALVSS], [TOTALPW], [BFRVSSPPM] and [BFRFLWCNST] from the settings.
  explicit TripComputer(const Settings& settings);
  TripComputer(const TripComputer&) = delete;
  TripComputer& operator=(const TripComputer&) = delete;

  mutable std::mutex mutex;
  std::array<TripHistoryEntry, kTripHistoryLength> history{};  // oldest first
  uint32_t currentRpm = 0;
  uint32_t currentInjectorConstant = 0;
  int minInjectorConstant = 255;
  int frameCounter = 0;
  bool warmedUp = false;
  int redrawCounter = 0;
  int frameSkipCount = 3;  // the display's frame-skip count of the last frame
  // The configuration keys, kept here while the program runs; storeTripKeys puts them back.
  double totalVss = 0;  // speed-sensor pulses
  double totalPw = 0;   // weighted fuel counts
  int bfrVssPpm = 0;    // pulses per mile
  int bfrFlwCnst = 0;   // fuel-flow constant
  // Latest frame.
  int engineSpeed = 0;
  int cylinderCode = 0;
  int mapSensorBars = 1;
  bool leanCruise = false;  // status bit "LeanCr"
  bool pe = false;          // status bit "PE"
  // The current MAP bar's value; a zero reading on the one-bar scale before the first frame.
  double mapBarValue = scale::kMapDisplayOffsetKpa;
  TripShown shown;
  std::array<MapBar, 3> mapBarRecord = kMapBarRecord;
  TripNumberDisplays displays;
  TripBanner banner = TripBanner::None;  // what the banner shows
  int barsDrawn = 0;                     // MapSensorBars of the last drawn bar, 0: none yet
};

// One decoded frame. Returns true when the live redraw is due; the shown values are then
// already computed.
bool tripFrame(TripComputer& trip, const EngineValues& values, bool active,
               const TripFrameInputs& in);

// The engine stopped, or playback started or stopped: restart the warm-up.
void resetTripRun(TripComputer& trip, int frameSkipCount);
// The same with the frame-skip count the last frame was taken with; any thread, so that a
// caller need not read the settings of the thread that feeds the frames.
void resetTripRun(TripComputer& trip);

// "Clear Data".
void clearTrip(TripComputer& trip, int frameSkipCount);
void clearTrip(TripComputer& trip);

// Derives the shown values from the history and the totals.
void computeTripValues(TripComputer& trip, int kphOrMph);

// Writes the four trip keys into the settings, before they are saved or written to a log.
void storeTripKeys(const TripComputer& trip, Settings& settings);

TripShown tripShown(const TripComputer& trip);

// The MAP bar change since the last call: rows first..last (inclusive, pixels from the bar's
// top) to erase with PanelGrey or to fill with TextBlack, lines from x - 1 to x + 10.
struct MapBarStroke {
  bool repaintWindow = false;  // the sensor kind changed: the whole window is repainted
  bool erase = false;
  int firstRow = 0;
  int lastRow = -1;  // lastRow < firstRow: nothing to draw
  const MapBar* bar = nullptr;
};
MapBarStroke drawTripMapBar(TripComputer& trip);

// The banner change: fill rectangles and the text to draw in PanelGrey, transparent.
struct BannerPaint {
  bool erase = false;  // fill (200, 512)-(600, 550) with PanelGrey first
  TripBanner show = TripBanner::None;
};
BannerPaint drawTripBanner(TripComputer& trip);

}  // namespace arv
