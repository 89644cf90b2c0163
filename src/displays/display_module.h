// The per-frame side of a display: every live display is fed each decoded frame; the active one
// draws, the others only accumulate.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "decoding/engine_values.h"
#include "displays/program_state.h"

namespace arv {

// One good frame as the dispatch hands it to the modules: the 273 payload bytes and their
// values, decoded once with the frame's own ECM configuration and the program's units.
struct DecodedFrame {
  const uint8_t* payload;
  const EngineValues& values;
};

class DisplayModule {
 public:
  virtual ~DisplayModule() = default;
  // Display thread, once per good frame. draw is true when this display is the active one and
  // may update the window; false only accumulates.
  virtual void frame(const DecodedFrame& frame, bool draw) = 0;
  // Display thread, before the first frame of another stream (playback started or stopped, the
  // port reopened): values carried from frame to frame must not span the two.
  virtual void sourceChanged() {}

  // A bare payload, decoded here with decodeUnits(): for callers that feed one module directly.
  void frame(const uint8_t* payload, bool draw) {
    const EngineValues values = decodeEngineValues(payload, decodeUnits());
    frame(DecodedFrame{payload, values}, draw);
  }

 protected:
  // The units the module's values are read in; a module that reads units-dependent values
  // returns the program's.
  virtual DecodeUnits decodeUnits() const { return {}; }
};

// The places of the display modules in the frame dispatch.
enum class ModuleSlot : int { Main = 0, Trip, VeLearn, Knock, Diagnostics };
constexpr int kModuleSlotCount = 5;

// The modules called for a display mode, the active one (draw) first; empty for the modes
// without a per-frame display.
std::span<const ModuleSlot> moduleOrder(DisplayMode mode);

}  // namespace arv
