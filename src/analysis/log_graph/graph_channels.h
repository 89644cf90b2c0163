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
};

inline constexpr std::array<GraphChannelSpec, 17> kGraphChannels{{
    {GraphChannel::Rpm, "RPM", 20, 23, 0, 7000, 0, {200, 0, 0}},
    {GraphChannel::Speed, "VSS", 25, 27, 0, 150, 0, {120, 60, 0}},
    {GraphChannel::Map, "MAP", 29, 31, 0, 105, 0, {0, 0, 200}},
    {GraphChannel::Tps, "TPS", 33, 35, 0, 100, 0, {0, 140, 0}},
    {GraphChannel::Coolant, "CTS", 37, 39, -40, 120, 0, {150, 0, 150}},
    {GraphChannel::IntakeAir, "IAT", 41, 43, -40, 120, 0, {0, 130, 130}},
    {GraphChannel::O2, "O2", 45, 48, 0, 1000, 0, {230, 120, 0}},
    {GraphChannel::Airflow, "AIR", 50, 52, 0, 255, 0, {90, 90, 90}},
    {GraphChannel::SparkAdvance, "SA", 54, 55, 0, 50, 0, {130, 0, 60}},
    {GraphChannel::ScheduledPw, "sPW", 57, 60, 0, 20, 1, {60, 60, 160}},
    {GraphChannel::ActualPw, "aPW", 62, 65, 0, 20, 1, {160, 60, 60}},
    {GraphChannel::DutyCycle, "DC", 67, 69, 0, 100, 0, {60, 120, 60}},
    {GraphChannel::Integrator, "INT", 84, 86, 0, 255, 0, {100, 100, 0}},
    {GraphChannel::BlockLearn, "BLM", 88, 90, 0, 255, 0, {0, 100, 100}},
    {GraphChannel::Iac, "IAC", 92, 94, 0, 255, 0, {100, 0, 100}},
    {GraphChannel::Wideband, "WB", 96, 99, 10, 20, 1, {0, 0, 0}},
    {GraphChannel::AccelPw, "aePW", 101, 105, 0, 10, 2, {180, 100, 140}},
}};

constexpr int kMaxGraphChannels = 6;

inline constexpr std::array<GraphChannel, kMaxGraphChannels> kDefaultGraphChannels{
    GraphChannel::Rpm, GraphChannel::Map,      GraphChannel::Tps,
    GraphChannel::O2,  GraphChannel::Wideband, GraphChannel::SparkAdvance};

const GraphChannelSpec& graphChannelSpec(GraphChannel channel);
// The channel of a short name ("RPM", "MAP" …), matched without regard to case.
std::optional<GraphChannel> graphChannelNamed(std::string_view name);

// The value a line prints in the channel's columns; 0 for blank columns.
double graphChannelValue(const char* line, GraphChannel channel);

}  // namespace arv
