// The channels a log graph can plot: the numeric fields of an analysis line, each with the
// columns it is printed in, a nominal scale and a colour.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "platform/canvas.h"

namespace arv {

enum class LogGraphChannel {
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

struct LogGraphChannelSpec {
  LogGraphChannel channel;
  const char* name;  // the short name used in the legend, the options and the state file
  int firstColumn;   // inclusive columns of the analysis line
  int lastColumn;
  double low;  // nominal scale, for a view without a value of the channel
  double high;
  int decimals;  // as the line prints it
  Rgb colour;
  const char* unit;  // Windows-ANSI; speed and temperatures follow the settings instead
};

inline constexpr std::array<LogGraphChannelSpec, 17> kLogGraphChannels{{
    {LogGraphChannel::Rpm, "RPM", 20, 23, 0, 7000, 0, {213, 94, 0}, "rpm"},
    {LogGraphChannel::Speed, "VSS", 25, 27, 0, 150, 0, {86, 180, 233}, "mph"},
    {LogGraphChannel::Map, "MAP", 29, 31, 0, 105, 0, {0, 114, 178}, "kPa"},
    {LogGraphChannel::Tps, "TPS", 33, 35, 0, 100, 0, {0, 158, 115}, "%"},
    {LogGraphChannel::Coolant,
     "CTS",
     37,
     39,
     -40,
     120,
     0,
     {150, 0, 150},
     "\xB0"
     "F"},
    {LogGraphChannel::IntakeAir,
     "IAT",
     41,
     43,
     -40,
     120,
     0,
     {0, 130, 130},
     "\xB0"
     "F"},
    {LogGraphChannel::O2, "O2", 45, 48, 0, 1000, 0, {230, 159, 0}, "mV"},
    {LogGraphChannel::Airflow, "AIR", 50, 52, 0, 255, 0, {90, 90, 90}, ""},
    {LogGraphChannel::SparkAdvance, "SA", 54, 55, 0, 50, 0, {204, 121, 167}, "\xB0"},
    {LogGraphChannel::ScheduledPw, "sPW", 57, 60, 0, 20, 1, {60, 60, 160}, "ms"},
    {LogGraphChannel::ActualPw, "aPW", 62, 65, 0, 20, 1, {160, 60, 60}, "ms"},
    {LogGraphChannel::DutyCycle, "DC", 67, 69, 0, 100, 0, {60, 120, 60}, "%"},
    {LogGraphChannel::Integrator, "INT", 84, 86, 0, 255, 0, {120, 110, 0}, ""},
    {LogGraphChannel::BlockLearn, "BLM", 88, 90, 0, 255, 0, {0, 100, 100}, ""},
    {LogGraphChannel::Iac, "IAC", 92, 94, 0, 255, 0, {100, 0, 100}, ""},
    {LogGraphChannel::Wideband, "WB", 96, 99, 10, 20, 1, {0, 0, 0}, "AFR"},
    {LogGraphChannel::AccelPw, "aePW", 101, 105, 0, 10, 2, {180, 100, 140}, "ms"},
}};

constexpr int kMaxLogGraphChannels = 6;

inline constexpr std::array<LogGraphChannel, kMaxLogGraphChannels> kDefaultLogGraphChannels{
    LogGraphChannel::Rpm, LogGraphChannel::Map,      LogGraphChannel::Tps,
    LogGraphChannel::O2,  LogGraphChannel::Wideband, LogGraphChannel::SparkAdvance};

// The units the analysis lines print speeds and temperatures in.
struct LogGraphUnits {
  bool kph = false;
  bool celsius = false;
};

// A scale the user fixed for a channel, in place of one chosen from the data.
struct LogGraphFixedRange {
  LogGraphChannel channel = LogGraphChannel::Rpm;
  double low = 0;
  double high = 1;
  friend bool operator==(const LogGraphFixedRange&, const LogGraphFixedRange&) = default;
};

const LogGraphChannelSpec& logGraphChannelSpec(LogGraphChannel channel);
const char* logGraphChannelUnit(LogGraphChannel channel, LogGraphUnits units);
// The channel of a short name ("RPM", "MAP" …), matched without regard to case.
std::optional<LogGraphChannel> logGraphChannelNamed(std::string_view name);

// The value a line prints in the channel's columns; 0 for blank columns.
double logGraphChannelValue(const char* line, LogGraphChannel channel);

}  // namespace arv
