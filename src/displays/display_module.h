// The per-frame side of a display: every live display is fed each decoded frame; the active one
// draws, the others only accumulate.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "displays/program_state.h"

namespace arv {

class DisplayModule {
 public:
  virtual ~DisplayModule() = default;
  // Display thread, once per decoded frame (273 payload bytes). draw is true when this display
  // is the active one and may update the window; false only accumulates.
  virtual void frame(const uint8_t* payload, bool draw) = 0;
  // Display thread, before the first frame of another stream (playback started or stopped, the
  // port reopened): values carried from frame to frame must not span the two.
  virtual void sourceChanged() {}
};

// The places of the display modules in the frame dispatch.
enum class ModuleSlot : int { Main = 0, Trip, VeLearn, Knock, Diagnostics };
constexpr int kModuleSlotCount = 5;

// The modules called for a display mode, the active one (draw) first; empty for the modes
// without a per-frame display.
std::span<const ModuleSlot> moduleOrder(DisplayMode mode);

}  // namespace arv
