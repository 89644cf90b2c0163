// The knock map, the trip computer and VE learning as display modules: they accumulate every
// frame and ask for a live redraw when they are the active display and their redraw is due.
#pragma once

#include <functional>

#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "displays/display_module.h"
#include "displays/program_state.h"
#include "stats/knock_map.h"
#include "stats/trip_computer.h"
#include "velearn/ve_learn_state.h"

namespace arv {

// Called on the display thread when the display should redraw its changing parts.
using LiveRedraw = std::function<void()>;

class KnockModule : public DisplayModule {
 public:
  KnockModule(KnockMap& map, const ProgramState& state, const Settings& settings)
      : map_(map), state_(state), settings_(settings) {}
  // Before frames flow.
  void setLiveRedraw(LiveRedraw redraw) { redraw_ = std::move(redraw); }
  using DisplayModule::frame;
  void frame(const DecodedFrame& frame, bool draw) override;
  void sourceChanged() override { knockSourceChanged(map_); }

 private:
  KnockMap& map_;
  const ProgramState& state_;
  const Settings& settings_;
  LiveRedraw redraw_;
};

class TripModule : public DisplayModule {
 public:
  TripModule(TripComputer& trip, const ProgramState& state, const Settings& settings,
             const ChannelState& channels)
      : trip_(trip), state_(state), settings_(settings), channels_(channels) {}
  void setLiveRedraw(LiveRedraw redraw) { redraw_ = std::move(redraw); }
  using DisplayModule::frame;
  void frame(const DecodedFrame& frame, bool draw) override;
  // The dispatch's hook for a stopped engine; the shell's when playback starts or stops.
  void resetRun() { resetTripRun(trip_); }

 private:
  TripComputer& trip_;
  const ProgramState& state_;
  const Settings& settings_;
  const ChannelState& channels_;
  LiveRedraw redraw_;
};

class VeLearnModule : public DisplayModule {
 public:
  VeLearnModule(VeLearnState& ve, const ProgramState& state, const ChannelState& channels)
      : ve_(ve), state_(state), channels_(channels) {}
  void setLiveRedraw(LiveRedraw redraw) { redraw_ = std::move(redraw); }
  using DisplayModule::frame;
  void frame(const DecodedFrame& frame, bool draw) override;

 private:
  VeLearnState& ve_;
  const ProgramState& state_;
  const ChannelState& channels_;
  LiveRedraw redraw_;
};

}  // namespace arv
