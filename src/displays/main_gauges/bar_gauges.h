// The main display's vertical bar gauges: the fixed table of their descriptions, the values they
// show, which of them the temperature unit hides, the boost bar's scale by MAP sensor, and the
// fill level of a bar in pixel rows.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "decoding/engine_values.h"

namespace arv {

constexpr int kBarHeight = 171;  // the interior holds rows -1..171 below the bar's top
constexpr int kBarWidth = 11;

// The engine value a bar shows.
enum class BarSource {
  Ignition,
  Pump,
  Coolant,
  IntakeAir,
  SparkAdvance,
  KnockTotal,
  Retard,
  Throttle,
  Map,
  IacSteps,
  ScheduledPw,
  ActualPw,
  DutyCycle,
  Boost,
  O2,
};

// BarGauge::temperatureUnit: shown always, or only for one value of [TEMPERSCALE].
constexpr int kShownAlways = -1;
constexpr int kShownInFahrenheit = 0;
constexpr int kShownInCelsius = 1;

enum class BarConversion {
  Tenths,          // volts = x / 10
  CelsiusTemp,     // x * 0.75 - 40
  FahrenheitTemp,  // x * 1.35 - 40
  SparkAdvance,
  KnockTotal,  // the knock map's running total, not the payload word
  Retard,
  Throttle,
  MapDisplay,
  Counts,  // x as it is
  PulseWidth,
  DutyCycle,
  Boost,
  O2,
};

// Rounded prints the value rounded half away from zero with an integer format; Real prints the
// double.
enum class BarFormatKind { Rounded = 0, Real = 1 };

struct BarGauge {
  const char* label;  // under the bar
  const char* units;  // above the bar
  BarSource source;
  BarConversion conversion;
  const char* format;  // value text, Windows-ANSI (\260, 0xB0, is the degree sign)
  BarFormatKind formatKind;
  int min, max, step;  // scale; step also spaces the scale labels
  int x, y;            // top-left of the bar
  int temperatureUnit;
  int colour;          // index into kBarColours
  bool sharesScale;    // no scale of its own (the bar to its left has it); label one line lower
  int textDx, textDy;  // value text centred at (x + dx, y - dy)
  // Run-time part, kept by the display.
  double value = 0;
  int newTop = kBarHeight;
  int lastTop = kBarHeight;
};

constexpr int kBarGaugeCount = 17;

// In drawing order. Label, units, source, conversion, format and its kind, min, max,
// step, x, y, temperature unit, colour, shares scale, text dx and dy.
inline constexpr std::array<BarGauge, kBarGaugeCount> kBarGauges = {{
    {"IGN", "", BarSource::Ignition, BarConversion::Tenths, " %4.1f V ", BarFormatKind::Real, 0, 20,
     5, 40, 340, kShownAlways, 4, false, -6, 41},
    {" PMP", "", BarSource::Pump, BarConversion::Tenths, " %4.1f V ", BarFormatKind::Real, 0, 20, 5,
     53, 340, kShownAlways, 4, true, 0, 25},
    {"CTS", "", BarSource::Coolant, BarConversion::CelsiusTemp, " %2d \260C ",
     BarFormatKind::Rounded, -20, 120, 20, 109, 340, kShownInCelsius, 0, false, 4, 41},
    {"  IAT", "", BarSource::IntakeAir, BarConversion::CelsiusTemp, " %2d \260C ",
     BarFormatKind::Rounded, -20, 120, 20, 122, 340, kShownInCelsius, 0, true, 6, 25},
    {"CTS", "", BarSource::Coolant, BarConversion::FahrenheitTemp, " %3d \260F ",
     BarFormatKind::Rounded, -5, 245, 25, 109, 340, kShownInFahrenheit, 0, false, 4, 41},
    {"  IAT", "", BarSource::IntakeAir, BarConversion::FahrenheitTemp, " %3d \260F ",
     BarFormatKind::Rounded, -5, 245, 25, 122, 340, kShownInFahrenheit, 0, true, 6, 25},
    {"  SA", "Deg", BarSource::SparkAdvance, BarConversion::SparkAdvance, " %2d ",
     BarFormatKind::Rounded, 0, 60, 10, 180, 340, kShownAlways, 2, false, 2, 41},
    {"KNK  ", "Cnt", BarSource::KnockTotal, BarConversion::KnockTotal, "  %4d  ",
     BarFormatKind::Rounded, 0, 1024, 128, 241, 340, kShownAlways, 1, false, 0, 41},
    {"SaRt ", "Deg", BarSource::Retard, BarConversion::Retard, " %3d ", BarFormatKind::Rounded, 0,
     20, 5, 292, 340, kShownAlways, 1, false, 0, 41},
    {"TPS", " %", BarSource::Throttle, BarConversion::Throttle, " %3d ", BarFormatKind::Rounded, 0,
     100, 20, 348, 340, kShownAlways, 2, false, 0, 41},
    {"MAP", "KPa", BarSource::Map, BarConversion::MapDisplay, " %3d ", BarFormatKind::Rounded, 20,
     100, 10, 404, 340, kShownAlways, 2, false, 0, 41},
    {" IAC", "Stps", BarSource::IacSteps, BarConversion::Counts, " %3d ", BarFormatKind::Rounded, 0,
     200, 25, 460, 340, kShownAlways, 4, false, 0, 41},
    {"sPW", "mS", BarSource::ScheduledPw, BarConversion::PulseWidth, " %4.1f ", BarFormatKind::Real,
     0, 15, 5, 532, 340, kShownAlways, 5, false, 0, 41},
    {"aPW", "mS", BarSource::ActualPw, BarConversion::PulseWidth, " %4.1f ", BarFormatKind::Real, 0,
     15, 5, 588, 340, kShownAlways, 5, false, 0, 41},
    {" DC", " %", BarSource::DutyCycle, BarConversion::DutyCycle, " %3d ", BarFormatKind::Rounded,
     0, 100, 20, 644, 340, kShownAlways, 5, false, 0, 41},
    {"BST", "PSI", BarSource::Boost, BarConversion::Boost, " %2d ", BarFormatKind::Rounded, 0, 15,
     5, 700, 340, kShownAlways, 1, false, 0, 41},
    {" O2", "mV", BarSource::O2, BarConversion::O2, " %4d ", BarFormatKind::Rounded, 0, 1000, 250,
     768, 340, kShownAlways, 4, false, 0, 41},
}};

constexpr int kBoostBarIndex = 15;
static_assert(kBarGauges[kBoostBarIndex].source == BarSource::Boost);

// The bar's value in a frame; knockTotal is KnockTotal, which the KNK bar shows.
double barValue(const BarGauge& bar, const EngineValues& values, int knockTotal);

// Whether the bar is drawn with the temperature unit [TEMPERSCALE].
bool barShown(const BarGauge& bar, int temperScale);

// The value text in the bar's format.
std::string barValueText(const BarGauge& bar, double value);

// The boost bar's scale for a MAP sensor of BARS bar; nothing for a 1-bar sensor, which keeps
// the scale last used.
struct BoostScale {
  int max = 0;
  int step = 0;
};
std::optional<BoostScale> boostScale(int mapSensorBars);

// The bar's fill level for VALUE: the top filled row, from kBarHeight - 1 (only the two bottom
// rows, at or below min) to -1 (the whole interior, at or above max).
int barNewTop(double value, int min, int max);

// The rows to paint when a bar moves from lastTop to newTop: erase (with the interior colour)
// rows first..last when it fell, else fill them with the bar colour.
struct BarRows {
  bool erase = false;
  int first = 0;
  int last = -1;
};
BarRows barRows(int lastTop, int newTop);

// The scale of a bar: how many intervals, where tick J sits below the bar's top, its label.
int barScaleIntervals(const BarGauge& bar);
int barTickOffset(int j, int intervals);
std::string barScaleLabel(const BarGauge& bar, int j);

}  // namespace arv
