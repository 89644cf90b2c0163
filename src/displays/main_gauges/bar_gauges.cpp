// Values, texts, scales and fill levels of the main display's bar gauges.
#include "displays/main_gauges/bar_gauges.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "acquisition/data_frame.h"
#include "decoding/engine_values.h"
#include "decoding/payload_fields.h"

namespace arv {
namespace {

// Rows are rounded by adding a half and truncating; the arguments are never negative.
int nearestRow(double rows) { return static_cast<int>(std::trunc(rows + 0.5)); }

double converted(BarConversion conversion, int x) {
  switch (conversion) {
    case BarConversion::Tenths:
      return x / 10.0;
    case BarConversion::CelsiusTemp:
      return temperatureFromCode(x, DecodeUnits{.temperScale = 1});
    case BarConversion::FahrenheitTemp:
      return temperatureFromCode(x, DecodeUnits{.temperScale = 0});
    case BarConversion::SparkAdvance:
      return x * scale::kSparkDegPerCount;
    case BarConversion::Retard:
      return x * scale::kRetardDegPerCount;
    case BarConversion::Throttle:
      return x * scale::kPercentPerCount;
    case BarConversion::MapDisplay:
      return x * scale::kKpaPerCount + scale::kMapDisplayOffsetKpa;
    case BarConversion::PulseWidth:
      return pulseWidthMs(x);
    case BarConversion::O2:
      return x * scale::kO2MvPerCount;
    case BarConversion::Counts:
    case BarConversion::KnockTotal:
    case BarConversion::DutyCycle:
    case BarConversion::Boost:
      break;
  }
  return x;
}

}  // namespace

double barValue(const BarGauge& bar, const BarInputs& in) {
  if (bar.source == kBoostSource) return boostPsi(in.payload, in.ecm);
  if (bar.source == kDutyCycleSource) return dutyCycle(in.payload, in.ecm);
  if (bar.conversion == BarConversion::KnockTotal) return in.knockTotal;
  const int x = bar.word ? payloadWord(in.payload, bar.source) : in.payload[bar.source];
  return converted(bar.conversion, x);
}

bool barShown(const BarGauge& bar, int temperScale) {
  return bar.temperatureUnit == kShownAlways || bar.temperatureUnit == temperScale;
}

std::string barValueText(const BarGauge& bar, double value) {
  char text[48];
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
  if (max <= min) return kBarHeight - 1;
  const double v = std::clamp(value, static_cast<double>(min), static_cast<double>(max));
  const int top = kBarHeight - nearestRow((v - min) / (max - min) * kBarHeight);
  return top - 1;
}

BarRows barRows(int lastTop, int newTop) {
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
  std::snprintf(text, sizeof text, " %2d", bar.max - j * bar.step);
  return text;
}

}  // namespace arv
