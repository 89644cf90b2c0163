// What the main gauge display shows and what it has drawn: the values of the last frame, the bar
// levels, the lamp states, the needle ends and the update counter; and the per-frame update of
// the values.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "decoding/engine_values.h"
#include "displays/display_module.h"
#include "displays/main_gauges/bar_gauges.h"
#include "displays/main_gauges/dial_geometry.h"
#include "displays/main_gauges/status_lamps.h"

namespace arv {

constexpr int kNothingShown = -1;  // a lamp's shown state before it is first painted

// Where the dynamic layer keeps the text it last drew: the dial numbers, the value texts, then
// one per bar gauge.
enum GaugeTextSlot : size_t {
  kSpeedTextSlot,
  kRpmTextSlot,
  kGearTextSlot,
  kIntegratorTextSlot,
  kBlockLearnTextSlot,
  kAfrTextSlot,
  kWidebandTextSlot,
  kFuelPressureTextSlot,
  kFirstBarTextSlot,
};
constexpr size_t kGaugeTextSlots = kFirstBarTextSlot + static_cast<size_t>(kBarGaugeCount);

struct MainGaugeState {
  // Values of the last frame.
  int speed = 0;  // in the unit of [KPHORMPH], truncated
  int rpm = 0;
  int integrator = 128;
  int blockLearn = 128;
  double afr = 14.7;  // commanded
  std::string gear;
  double wideband = 0;  // PreferredWideband
  double fuelPressure = 0;
  std::array<BarGauge, kBarGaugeCount> bars = kBarGauges;
  std::array<bool, kStatusLampCount> lampOn{};
  bool sesOn = false;

  // What is on the screen.
  std::array<int, kStatusLampCount> lampShown = [] {
    std::array<int, kStatusLampCount> shown{};
    shown.fill(kNothingShown);
    return shown;
  }();
  int sesShown = kNothingShown;
  // Texts and needles as last drawn; a frame draws only what differs. The static layer's paint
  // forgets them, so that the next drawing paints them all.
  std::array<std::string, kGaugeTextSlots> shownTexts{};
  bool needlesShown = false;
  Point speedNeedle = kSpeedoCentre;
  Point tachoNeedle = kTachoCentre;
  int lastBoostMax = -1;  // -1: no boost scale drawn yet

  int updateCounter = 0;
  bool haveFrame = false;
};

// What a frame's values depend on besides the decoded frame.
struct GaugeFrameInputs {
  int knockTotal = 0;
  double wideband = 0;
  double fuelPressure = 0;
};

// Takes the frame's values into the state. Returns true when the boost bar's scale changed, so
// that the whole window has to be repainted with the new scale.
bool updateGaugeValues(MainGaugeState& state, const DecodedFrame& frame,
                       const GaugeFrameInputs& in);

// Counts the frame; true when this one is to be drawn: the display is active and more than
// frameSkipCount frames passed since the last drawing.
bool gaugeUpdateDue(MainGaugeState& state, bool draw, int frameSkipCount);

// The gear as the display shows it, by [TRANSTYPE].
std::string gearDisplayText(const GearShown& gear);

}  // namespace arv
