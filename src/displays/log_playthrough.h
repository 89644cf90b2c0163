// Plays a whole data log through the frame dispatch on the calling thread, without pauses, with
// the knock map, the trip computer and (when given) VE learning fed as while the chosen display
// is shown.
#pragma once

#include <optional>
#include <string>

#include "acquisition/byte_source.h"
#include "acquisition/ring_buffer.h"
#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "displays/frame_dispatch.h"
#include "displays/program_state.h"
#include "displays/stats_modules.h"
#include "stats/knock_map.h"
#include "stats/trip_computer.h"

namespace arv {

class LogPlaythrough {
 public:
  // settings must outlive this object; the trip totals start from its trip keys.
  // ve, when given, must outlive this object too.
  LogPlaythrough(const Settings& settings, DisplayMode mode, VeLearnState* ve = nullptr);
  LogPlaythrough(const LogPlaythrough&) = delete;
  LogPlaythrough& operator=(const LogPlaythrough&) = delete;

  // Plays the log at path from its start to its end. Returns the number of good frames, or -1
  // when the file cannot be opened.
  long play(const std::string& path);

  ProgramState& state() { return state_; }
  KnockMap& knockMap() { return knock_; }
  TripComputer& trip() { return trip_; }
  const ChannelState& channels() const { return channels_; }

 private:
  RingBuffer ring_;
  FrameSource source_;
  ProgramState state_;
  ChannelState channels_;
  KnockMap knock_;
  TripComputer trip_;
  KnockModule knockModule_;
  TripModule tripModule_;
  std::optional<VeLearnModule> veModule_;
  FrameDispatch dispatch_;
};

}  // namespace arv
