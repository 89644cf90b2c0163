// Values, texts, scales and fill levels of the main display's bar gauges.
#include "displays/main_gauges/bar_gauges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "decoding/engine_values.h"

namespace arv {
namespace {

// Rows are rounded by adding a half and truncating; the arguments are never negative.
int nearestRow(double rows) { return static_cast<int>(std::trunc(rows + 0.5)); }

// A temperature code in the unit of the bar's conversion.
double temperature(BarConversion conversion, int code) {
  // The unit comes from the bar, not from the setting, so the Celsius and Fahrenheit versions of a
  // gauge each convert for their own scale. A conversion other than FahrenheitTemp gives Celsius.
  const int temperScale = conversion == BarConversion::FahrenheitTemp ? 0 : 1;
  return temperatureFromCode(code, DecodeUnits{.temperScale = temperScale});
}

}  // namespace

double barValue(const BarGauge& bar, const EngineValues& v, int knockTotal) {
  switch (bar.source) {
    case BarSource::Ignition:
      return v.ign;
    case BarSource::Pump:
      return v.pmp;
    case BarSource::Coolant:
      return temperature(bar.conversion, v.coolantCode);
    case BarSource::IntakeAir:
      return temperature(bar.conversion, v.intakeAirCode);
    case BarSource::SparkAdvance:
      return v.sa;
    case BarSource::KnockTotal:
      return knockTotal;
    case BarSource::Retard:
      return v.rt;
    case BarSource::Throttle:
      return v.tps;
    case BarSource::Map:
      return v.mapDisplay;
    case BarSource::IacSteps:
      return v.iac;
    case BarSource::ScheduledPw:
      return v.sPw;
    case BarSource::ActualPw:
      return v.aPw;
    case BarSource::DutyCycle:
      return v.dc;
    case BarSource::Boost:
      return v.psi;
    case BarSource::O2:
      return v.o2;
  }
  return 0;
}

bool barShown(const BarGauge& bar, int temperScale) {
  return bar.temperatureUnit == kShownAlways || bar.temperatureUnit == temperScale;
}

std::string barValueText(const BarGauge& bar, double value) {
  char text[48];
  // The kind must agree with the format string: a %f format needs the double, a %d format the int,
  // and a mismatch is undefined behaviour.
  if (bar.formatKind == BarFormatKind::Real) {
    std::snprintf(text, sizeof text, bar.format, value);
  } else {
    std::snprintf(text, sizeof text, bar.format, static_cast<int>(std::lround(value)));
  }
  return text;
}

std::optional<BoostScale> boostScale(int mapSensorBars) {
  if (mapSensorBars == 2) return BoostScale{15, 5};
  if (mapSensorBars == 3) return BoostScale{30, 10};
  return std::nullopt;
}

int barNewTop(double value, int min, int max) {
  // An empty or reversed scale would divide by zero or break the precondition of clamp, so it
  // shows as an empty bar.
  if (max <= min) return kBarHeight - 1;
  const double v = std::clamp(value, static_cast<double>(min), static_cast<double>(max));
  // Rows count downward, so the filled height is subtracted. For 10 on a scale of 0 to 20, 85.5
  // rows round to 86, the top is 85 and the result 84.
  const int top = kBarHeight - nearestRow((v - min) / (max - min) * kBarHeight);
  return top - 1;
}

BarRows barRows(int lastTop, int newTop) {
  // A fall from 84 to 100 erases rows 84 to 99 and leaves row 100 filled. A rise from 100 to 84
  // fills 84 to 100, and an unchanged level refills its one top row.
  if (lastTop < newTop) return {true, lastTop, newTop - 1};
  return {false, newTop, lastTop};
}

int barScaleIntervals(const BarGauge& bar) {
  if (bar.step <= 0) return 0;
  return (bar.max - bar.min) / bar.step;
}

int barTickOffset(int j, int intervals) {
  if (intervals <= 0) return 0;
  return nearestRow(static_cast<double>(j) * kBarHeight / intervals);
}

std::string barScaleLabel(const BarGauge& bar, int j) {
  char text[24];
  // Tick 0 is at the top, so labels count down from max: with -20 to 120 in steps of 20, j = 7
  // gives -20.
  std::snprintf(text, sizeof text, " %2d", bar.max - j * bar.step);
  return text;
}

}  // namespace arv
