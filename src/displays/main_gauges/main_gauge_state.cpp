// The per-frame values of the main gauge display and its update divider.
#include "displays/main_gauges/main_gauge_state.h"

#include <cstdio>

namespace arv {

// Keeps the gauge state in step with the decoded frames. Each frame's values are copied in, the
// boost bar takes its scale before barValue sees the bars, and a changed boost maximum is reported
// once by comparing it with lastBoostMax. A separate counter decides which frames are drawn.
bool updateGaugeValues(MainGaugeState& s, const DecodedFrame& frame, const GaugeFrameInputs& in) {
  const EngineValues& v = frame.values;
  const EcmConfig& ecm = v.ecm;
  s.speed = static_cast<int>(v.vehicleSpeed);
  s.rpm = v.rpm;
  s.integrator = v.integrator;
  s.blockLearn = v.blm;
  s.afr = v.afr;
  s.gear = gearDisplayText(v.shownGear);
  s.wideband = in.wideband;
  s.fuelPressure = in.fuelPressure;

  BarGauge& boost = s.bars[kBoostBarIndex];
  if (auto scale = boostScale(ecm.mapSensorBars)) {
    boost.max = scale->max;
    boost.step = scale->step;
  }
  for (BarGauge& b : s.bars) b.value = barValue(b, v, in.knockTotal);

  for (size_t n = 0; n < kStatusLamps.size(); ++n) s.lampOn[n] = lampState(kStatusLamps[n], v);
  s.sesOn = lampState(kSesLamp, v);
  s.haveFrame = true;

  if (boost.max == s.lastBoostMax) return false;
  s.lastBoostMax = boost.max;
  return true;
}

// Frames count even while the display is inactive. With frameSkipCount 2, frames one and two are
// refused, and the third resets the counter and is drawn.
bool gaugeUpdateDue(MainGaugeState& state, bool draw, int frameSkipCount) {
  ++state.updateCounter;
  if (!draw || state.updateCounter <= frameSkipCount) return false;
  state.updateCounter = 0;
  return true;
}

std::string gearDisplayText(const GearShown& gear) {
  if (const char* letters = gearLettersOf(gear, {" P/N ", "   D   ", " OD "})) return letters;
  char text[16];
  std::snprintf(text, sizeof text, "  %1d  ", gear.number);
  return text;
}

}  // namespace arv
