// The channels a log table can show in its cells: every numeric field of an analysis line, and the
// values of each line's frame that the line does not print (knock counter rises, commanded AFR,
// VE).
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "analysis/log_graph/graph_channels.h"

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
  GraphChannel field;  // for TableSource::Line
  int decimals;        // of one value, as the line prints it
};

inline constexpr std::array<TableChannelSpec, 20> kTableChannels{{
    {"WB", TableSource::Line, GraphChannel::Wideband, 1},
    {"AFR", TableSource::CommandedAfr, GraphChannel::Wideband, 1},
    {"O2", TableSource::Line, GraphChannel::O2, 0},
    {"BLM", TableSource::Line, GraphChannel::BlockLearn, 0},
    {"INT", TableSource::Line, GraphChannel::Integrator, 0},
    {"SA", TableSource::Line, GraphChannel::SparkAdvance, 0},
    {"KNOCK", TableSource::KnockEvent, GraphChannel::Rpm, 0},
    {"sPW", TableSource::Line, GraphChannel::ScheduledPw, 1},
    {"aPW", TableSource::Line, GraphChannel::ActualPw, 1},
    {"DC", TableSource::Line, GraphChannel::DutyCycle, 0},
    {"VE", TableSource::VePercent, GraphChannel::Rpm, 1},
    {"TPS", TableSource::Line, GraphChannel::Tps, 0},
    {"IAT", TableSource::Line, GraphChannel::IntakeAir, 0},
    {"CTS", TableSource::Line, GraphChannel::Coolant, 0},
    {"RPM", TableSource::Line, GraphChannel::Rpm, 0},
    {"MAP", TableSource::Line, GraphChannel::Map, 0},
    {"VSS", TableSource::Line, GraphChannel::Speed, 0},
    {"AIR", TableSource::Line, GraphChannel::Airflow, 0},
    {"IAC", TableSource::Line, GraphChannel::Iac, 0},
    {"aePW", TableSource::Line, GraphChannel::AccelPw, 2},
}};

constexpr int kWidebandTableChannel = 0;
constexpr int kCommandedAfrTableChannel = 1;
constexpr int kKnockTableChannel = 6;

// The index of a channel's name in kTableChannels, matched without regard to case.
std::optional<int> tableChannelNamed(std::string_view name);

}  // namespace arv
