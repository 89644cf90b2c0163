// The channels a log graph can plot: the numeric fields of an analysis line, each with the
// columns it is printed in, a nominal scale and a colour.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/canvas.h"

namespace arv {

enum class GraphChannel {
  Rpm,
  Speed,
  Map,
  Tps,
  Coolant,
  IntakeAir,
  O2,
  Airflow,
  SparkAdvance,
  ScheduledPw,
  ActualPw,
  DutyCycle,
  Integrator,
  BlockLearn,
  Iac,
  Wideband,
  AccelPw,
};

struct GraphChannelSpec {
  GraphChannel channel;
  const char* name;  // the short name used in the legend, the options and the state file
  int firstColumn;   // inclusive columns of the analysis line
  int lastColumn;
  double low;  // nominal scale; a log's values beyond it widen the scale
  double high;
  int decimals;  // as the line prints it
  Rgb colour;
  const char* unit;  // Windows-ANSI; speed and temperatures follow the settings instead
};

inline constexpr std::array<GraphChannelSpec, 17> kGraphChannels{{
    {GraphChannel::Rpm, "RPM", 20, 23, 0, 7000, 0, {213, 94, 0}, "rpm"},
    {GraphChannel::Speed, "VSS", 25, 27, 0, 150, 0, {86, 180, 233}, "mph"},
    {GraphChannel::Map, "MAP", 29, 31, 0, 105, 0, {0, 114, 178}, "kPa"},
    {GraphChannel::Tps, "TPS", 33, 35, 0, 100, 0, {0, 158, 115}, "%"},
    {GraphChannel::Coolant,
     "CTS",
     37,
     39,
     -40,
     120,
     0,
     {150, 0, 150},
     "\xB0"
     "F"},
    {GraphChannel::IntakeAir,
     "IAT",
     41,
     43,
     -40,
     120,
     0,
     {0, 130, 130},
     "\xB0"
     "F"},
    {GraphChannel::O2, "O2", 45, 48, 0, 1000, 0, {230, 159, 0}, "mV"},
    {GraphChannel::Airflow, "AIR", 50, 52, 0, 255, 0, {90, 90, 90}, ""},
    {GraphChannel::SparkAdvance, "SA", 54, 55, 0, 50, 0, {204, 121, 167}, "\xB0"},
    {GraphChannel::ScheduledPw, "sPW", 57, 60, 0, 20, 1, {60, 60, 160}, "ms"},
    {GraphChannel::ActualPw, "aPW", 62, 65, 0, 20, 1, {160, 60, 60}, "ms"},
    {GraphChannel::DutyCycle, "DC", 67, 69, 0, 100, 0, {60, 120, 60}, "%"},
    {GraphChannel::Integrator, "INT", 84, 86, 0, 255, 0, {120, 110, 0}, ""},
    {GraphChannel::BlockLearn, "BLM", 88, 90, 0, 255, 0, {0, 100, 100}, ""},
    {GraphChannel::Iac, "IAC", 92, 94, 0, 255, 0, {100, 0, 100}, ""},
    {GraphChannel::Wideband, "WB", 96, 99, 10, 20, 1, {0, 0, 0}, "AFR"},
    {GraphChannel::AccelPw, "aePW", 101, 105, 0, 10, 2, {180, 100, 140}, "ms"},
}};

constexpr int kMaxGraphChannels = 6;

inline constexpr std::array<GraphChannel, kMaxGraphChannels> kDefaultGraphChannels{
    GraphChannel::Rpm, GraphChannel::Map,      GraphChannel::Tps,
    GraphChannel::O2,  GraphChannel::Wideband, GraphChannel::SparkAdvance};

// The units the analysis lines print speeds and temperatures in.
struct GraphUnits {
  bool kph = false;
  bool celsius = false;
};

// A scale the user fixed for a channel, in place of one chosen from the data.
struct GraphFixedRange {
  GraphChannel channel = GraphChannel::Rpm;
  double low = 0;
  double high = 1;
  friend bool operator==(const GraphFixedRange&, const GraphFixedRange&) = default;
};

const GraphChannelSpec& graphChannelSpec(GraphChannel channel);
const char* graphChannelUnit(GraphChannel channel, GraphUnits units);
// The channel of a short name ("RPM", "MAP" …), matched without regard to case.
std::optional<GraphChannel> graphChannelNamed(std::string_view name);

// The value a line prints in the channel's columns; 0 for blank columns.
double graphChannelValue(const char* line, GraphChannel channel);

}  // namespace arv
