// Accumulation and derived values of the trip computer.
#include "stats/trip_computer.h"

#include <algorithm>
#include <cmath>

#include "protocol/payload_fields.h"

namespace arv {
namespace {

// 8-bit rolling counters: a decrease is a wrap.
uint32_t counterStep(uint32_t older, uint32_t newer) {
  // From 250 to 4 is 4 + 256 - 250 = 10; the result is right only while the counter advances by
  // less than 256 between frames.
  return newer >= older ? newer - older : newer + 256 - older;
}

// A fuel step weighted by the smallest injector constant of the run. A zero constant carries
// no weighting (it only appears before real frames arrive), so the step counts as it is.
double weightedFuel(uint32_t step, int minConstant, uint32_t constant) {
  if (step == 0) return 0;
  if (constant == 0) return step;
  // With a minimum of 120 and a constant of 150, a step of 10 counts as 8; at the minimum itself
  // it counts in full.
  return static_cast<double>(step) * minConstant / constant;
}

// The counts that the fuel counter misses above the high-RPM threshold.
double highRpmFuel(uint32_t step, uint32_t rpm, int threshold) {
  if (threshold <= 0 || rpm <= static_cast<uint32_t>(threshold)) return 0;
  // With a threshold of 3600, a step of 10 at 4800 RPM adds 10 * (4800 / 3600 - 1), about 3.3
  // counts.
  return static_cast<double>(step) * (static_cast<double>(rpm) / threshold - 1);
}

// Shown values are integers; a corrupt total must not overflow them.
int shownInt(double value) {
  // Written as a negated comparison so that NaN, which fails every ordering test, also becomes 0
  // and never reaches the cast.
  if (!(value > 0)) return 0;
  return static_cast<int>(std::min(value, 1e9));
}

void restartWarmUp(TripComputer& trip, int frameSkipCount) {
  // Already at the skip count, so the first frame after the warm-up can redraw at once. The totals
  // are untouched, and the caller must hold the mutex.
  trip.redrawCounter = frameSkipCount;
  trip.frameCounter = 0;
  trip.warmedUp = false;
  trip.minInjectorConstant = 255;
}

void accumulate(TripComputer& trip) {
  const TripHistoryEntry& newest = trip.history[kTripHistoryLength - 1];
  const TripHistoryEntry& previous = trip.history[kTripHistoryLength - 2];
  // A frame with constant 0 carries no constant: as the minimum it would weight every later
  // fuel step by 0 and stop the fuel count until the next reset.
  if (trip.currentInjectorConstant != 0) {
    // Lowered before the step is weighted, so the weight never exceeds 1; only a restart of the
    // warm-up raises the minimum again.
    trip.minInjectorConstant =
        std::min(trip.minInjectorConstant, static_cast<int>(trip.currentInjectorConstant));
  }
  trip.totalVss += counterStep(previous.speedCount, newest.speedCount);
  const uint32_t f = counterStep(previous.fuelCount, newest.fuelCount);
  trip.totalPw += weightedFuel(f, trip.minInjectorConstant, trip.currentInjectorConstant);
  // Takes the raw step, not the weighted one, and adds to the weighted fuel above.
  trip.totalPw += highRpmFuel(f, trip.currentRpm, highRpmThreshold(trip.cylinderCode));
}

// Fills the shown values from two sources: the history window gives the instant economy, the
// running totals give the average, distance and fuel. The caller must hold the mutex.
void computeValues(TripComputer& trip, int kphOrMph) {
  const int threshold = highRpmThreshold(trip.cylinderCode);
  double s = 0;
  double f = 0;
  for (int i = 1; i < kTripHistoryLength; ++i) {
    const TripHistoryEntry& older = trip.history[static_cast<size_t>(i - 1)];
    const TripHistoryEntry& entry = trip.history[static_cast<size_t>(i)];
    s += counterStep(older.speedCount, entry.speedCount);
    const uint32_t step = counterStep(older.fuelCount, entry.fuelCount);
    // Each step is weighted with the constant of the frame that ended it but with the run's
    // present minimum, so a new minimum changes the weight of the whole window.
    f += weightedFuel(step, trip.minInjectorConstant, entry.injectorConstant);
    f += highRpmFuel(step, entry.rpm, threshold);
  }
  const bool kph = kphOrMph == 1;
  // Without the ECM's constants (after a clear, before a frame) distance and fuel read 0.
  const double gallonsPerCount = kCountsToGallons * trip.bfrFlwCnst;
  const double milesPerPulse = trip.bfrVssPpm > 0 ? 1.0 / trip.bfrVssPpm : 0.0;

  // No fuel in the window, as when coasting with the injectors off, shows the limit instead of
  // dividing by zero.
  double v = kEconomyLimit;
  if (f != 0) {
    const double gallons = f * gallonsPerCount;
    v = gallons > 0 ? std::min(s * milesPerPulse / gallons + 0.5, kEconomyLimit) : 0.0;
  }
  trip.shown.instant = shownInt(kph ? v * scale::kKmPerMile / kLitresPerGallon : v);

  const double miles = trip.totalVss * milesPerPulse;
  double gallons = 0;
  // Without fuel the previous average stays on show; clearTrip is what resets it to 0.
  if (trip.totalPw > 0) {
    gallons = trip.totalPw * gallonsPerCount;
    // In tenths: 30 miles on 1.2 gallons is 25 per gallon and is stored as 250.
    int average = gallons > 0 ? shownInt(miles / gallons * 10 + 0.5) : 0;
    if (kph) average = shownInt(average * scale::kKmPerMile / kLitresPerGallon);
    trip.shown.average = std::min(average, static_cast<int>(kEconomyLimit * 10 + 0.5));
  }
  const int distance = shownInt(miles * 10 + 0.5);
  trip.shown.distance = kph ? shownInt(distance * scale::kKmPerMile) : distance;
  const int fuel = shownInt(gallons * 100 + 0.5);
  trip.shown.fuel = kph ? shownInt(fuel * kLitresPerGallon) : fuel;
  trip.shown.rpm = trip.engineSpeed;
  trip.shown.pe = trip.pe;
  trip.shown.leanCruise = !trip.pe && trip.leanCruise;
  trip.shown.mapBarValue = trip.mapBarValue;
}

}  // namespace

// The saved pulses per mile and flow constant come back with the totals, so computeTripValues can
// show distance and fuel before the first frame arrives.
TripComputer::TripComputer(const Settings& settings)
    : frameSkipCount(settings.frameSkipCount),
      totalVss(settings.totalVss),
      totalPw(settings.totalPw),
      bfrVssPpm(settings.bfrVssPpm),
      bfrFlwCnst(settings.bfrFlwCnst) {}

bool tripFrame(TripComputer& trip, const EngineValues& v, bool active, const TripFrameInputs& in) {
  std::lock_guard<std::mutex> lock(trip.mutex);
  const EcmConfig& ecm = v.ecm;
  trip.engineSpeed = v.rpm;
  trip.frameSkipCount = in.frameSkipCount;
  trip.frameCounter += 1;
  if (trip.frameCounter <= kTripIgnoredFrames) return false;

  // Moves the entries one place towards the front, dropping the oldest; the last slot is then free
  // for this frame.
  std::move(trip.history.begin() + 1, trip.history.end(), trip.history.begin());
  TripHistoryEntry& newest = trip.history[kTripHistoryLength - 1];
  newest = {static_cast<uint32_t>(v.vssCount), static_cast<uint32_t>(v.fuelCount),
            static_cast<uint32_t>(trip.engineSpeed), static_cast<uint32_t>(v.bpc)};
  trip.currentRpm = newest.rpm;
  trip.currentInjectorConstant = newest.injectorConstant;

  // The totals are kept as raw counts, so the latest constants convert the whole trip, not just
  // this frame.
  trip.bfrFlwCnst = v.flowConstant;
  trip.bfrVssPpm = v.pulsesPerMile;
  trip.cylinderCode = ecm.cylinderCode;
  trip.mapSensorBars = ecm.mapSensorBars;
  trip.leanCruise = hasStatusBit(v, StatusBitId::LeanCruise);
  trip.pe = hasStatusBit(v, StatusBitId::Pe);
  trip.mapBarValue = tripMapBarValue(v);

  if (!trip.warmedUp) {
    // Frames 6 to 74 make 69 entries, more than the 68 slots, so no step counted from frame 75 on
    // reaches back before the reset.
    if (trip.frameCounter <= kTripWarmUpFrames) return false;
    trip.warmedUp = true;
  }
  // A stopped engine still feeds the history but adds nothing to the totals.
  if (in.engineRunning) accumulate(trip);

  trip.redrawCounter += 1;
  if (trip.redrawCounter <= in.frameSkipCount || !active) return false;
  trip.redrawCounter = 0;
  trip.shown.wbAfr = shownInt(in.preferredWideband * 10);
  computeValues(trip, in.kphOrMph);
  return true;
}

void resetTripRun(TripComputer& trip, int frameSkipCount) {
  std::lock_guard<std::mutex> lock(trip.mutex);
  restartWarmUp(trip, frameSkipCount);
}

void resetTripRun(TripComputer& trip) {
  std::lock_guard<std::mutex> lock(trip.mutex);
  restartWarmUp(trip, trip.frameSkipCount);
}

void clearTrip(TripComputer& trip) {
  int frameSkipCount = 0;
  {
    std::lock_guard<std::mutex> lock(trip.mutex);
    frameSkipCount = trip.frameSkipCount;
  }
  // Called after the block above has released the lock, because this overload locks the same
  // non-recursive mutex.
  clearTrip(trip, frameSkipCount);
}

void clearTrip(TripComputer& trip, int frameSkipCount) {
  std::lock_guard<std::mutex> lock(trip.mutex);
  trip.shown = TripShown{};
  trip.totalVss = 0.0;
  trip.totalPw = 0.0;
  trip.history = {};
  restartWarmUp(trip, frameSkipCount);
  // A cleared trip is back in tenths, so the distance display must be marked as showing its point
  // again.
  trip.displays.distanceShowsPoint = true;
  trip.bfrVssPpm = 0;
  trip.bfrFlwCnst = 0;
  trip.currentRpm = 0;
  trip.currentInjectorConstant = 0;
  trip.leanCruise = false;
}

void computeTripValues(TripComputer& trip, int kphOrMph) {
  // Recomputes from the stored state without a frame; the wideband value is left as it was, since
  // it comes only with frame inputs.
  std::lock_guard<std::mutex> lock(trip.mutex);
  computeValues(trip, kphOrMph);
}

void storeTripKeys(const TripComputer& trip, Settings& settings) {
  // Guards the trip only; access to the settings object is for the caller to arrange.
  std::lock_guard<std::mutex> lock(trip.mutex);
  settings.totalVss = trip.totalVss;
  settings.totalPw = trip.totalPw;
  settings.bfrVssPpm = trip.bfrVssPpm;
  settings.bfrFlwCnst = trip.bfrFlwCnst;
}

TripShown tripShown(const TripComputer& trip) {
  std::lock_guard<std::mutex> lock(trip.mutex);
  return trip.shown;
}

MapBarStroke drawTripMapBar(TripComputer& trip) {
  // Each call uses up the change, since lastTop moves on; the stroke returned has to be drawn or
  // the screen and the record part ways.
  std::lock_guard<std::mutex> lock(trip.mutex);
  MapBarStroke stroke;
  stroke.repaintWindow = trip.barsDrawn != 0 && trip.barsDrawn != trip.mapSensorBars;
  trip.barsDrawn = trip.mapSensorBars;
  MapBar& bar = trip.mapBarRecord[static_cast<size_t>(std::clamp(trip.mapSensorBars, 1, 3) - 1)];
  bar.value = std::clamp(trip.shown.mapBarValue, static_cast<double>(bar.min),
                         static_cast<double>(bar.max));
  trip.shown.mapBarValue = bar.value;
  // On the one-bar scale, 60 kPa is half of 171 rows, rounded to 86, so the top is 171 - 86 - 1 =
  // 84.
  bar.newTop = bar.height -
               static_cast<int>((bar.value - bar.min) / (bar.max - bar.min) * bar.height + 0.5) - 1;
  // Rows count downwards, so a larger top means a shorter bar: from 84 to 104 erases 84 to 103,
  // and from 84 to 64 fills 64 to 84.
  if (bar.lastTop < bar.newTop) {
    stroke.erase = true;
    stroke.firstRow = bar.lastTop;
    stroke.lastRow = bar.newTop - 1;
  } else {
    stroke.firstRow = bar.newTop;
    stroke.lastRow = bar.lastTop;
  }
  bar.lastTop = bar.newTop;
  // Points into the trip's own record, so the stroke must not outlive the trip.
  stroke.bar = &bar;
  return stroke;
}

BannerPaint drawTripBanner(TripComputer& trip) {
  std::lock_guard<std::mutex> lock(trip.mutex);
  const TripBanner want = trip.shown.pe           ? TripBanner::Pe
                          : trip.shown.leanCruise ? TripBanner::LeanCruise
                                                  : TripBanner::None;
  BannerPaint paint;
  // Also true when the banner goes away: erase is then set with None. Without a change erase stays
  // false and None means leave the banner as it is.
  if (want != trip.banner) {
    paint.erase = true;
    paint.show = want;
  }
  trip.banner = want;
  return paint;
}

}  // namespace arv
