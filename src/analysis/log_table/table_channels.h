// The channels a log table can show in its cells: every numeric field of an analysis line, and the
// values of each line's frame that the line does not print (knock counter rises, commanded AFR,
// VE).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "analysis/log_graph/log_graph_channels.h"

namespace arv {

enum class TableSource {
  Line,          // a field of the line's text
  KnockEvent,    // 1 where the ECM's knock counter rose since the line before, else 0
  CommandedAfr,  // the ratio the ECM aims at
  VePercent,     // the ECM's VE of the frame
};

struct TableChannelSpec {
  const char* name;  // as the options, the choice list and the settings file spell it
  TableSource source;
  LogGraphChannel field;  // for TableSource::Line
  int decimals;           // of one value, as the line prints it
};

inline constexpr std::array<TableChannelSpec, 20> kTableChannels{{
    {"WB", TableSource::Line, LogGraphChannel::Wideband, 1},
    {"AFR", TableSource::CommandedAfr, LogGraphChannel::Wideband, 1},
    {"O2", TableSource::Line, LogGraphChannel::O2, 0},
    {"BLM", TableSource::Line, LogGraphChannel::BlockLearn, 0},
    {"INT", TableSource::Line, LogGraphChannel::Integrator, 0},
    {"SA", TableSource::Line, LogGraphChannel::SparkAdvance, 0},
    {"KNOCK", TableSource::KnockEvent, LogGraphChannel::Rpm, 0},
    {"sPW", TableSource::Line, LogGraphChannel::ScheduledPw, 1},
    {"aPW", TableSource::Line, LogGraphChannel::ActualPw, 1},
    {"DC", TableSource::Line, LogGraphChannel::DutyCycle, 0},
    {"VE", TableSource::VePercent, LogGraphChannel::Rpm, 1},
    {"TPS", TableSource::Line, LogGraphChannel::Tps, 0},
    {"IAT", TableSource::Line, LogGraphChannel::IntakeAir, 0},
    {"CTS", TableSource::Line, LogGraphChannel::Coolant, 0},
    {"RPM", TableSource::Line, LogGraphChannel::Rpm, 0},
    {"MAP", TableSource::Line, LogGraphChannel::Map, 0},
    {"VSS", TableSource::Line, LogGraphChannel::Speed, 0},
    {"AIR", TableSource::Line, LogGraphChannel::Airflow, 0},
    {"IAC", TableSource::Line, LogGraphChannel::Iac, 0},
    {"aePW", TableSource::Line, LogGraphChannel::AccelPw, 2},
}};

constexpr int kWidebandTableChannel = 0;
constexpr int kCommandedAfrTableChannel = 1;
constexpr int kKnockTableChannel = 6;

// The index of a channel's name in kTableChannels, matched without regard to case.
std::optional<int> tableChannelNamed(std::string_view name);

}  // namespace arv
