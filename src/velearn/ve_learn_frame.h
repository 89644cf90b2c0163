// The per-frame side of VE learning: one fuel-correction sample per steady frame into the fine
// grids, and the display's redraw and rebuild counters.
#pragma once

#include <cstdint>

#include "decoding/engine_values.h"
#include "velearn/ve_learn_state.h"

namespace arv {

// What the frame dispatch knows of the frame beyond its payload.
struct VeFrameContext {
  bool engineRunning = false;    // EngineRunning
  double preferredWideband = 0;  // PreferredWideband, AFR
};

// One decoded frame, live or played back, on the display thread. active: the VE learn display is
// the one shown. Returns true when the live redraw is due (the caller then
// paints the panel values and the table); otherwise every 17th frame rebuilds the tables here.
bool veLearnFrame(VeLearnState& state, const EngineValues& values, bool active,
                  const VeFrameContext& context);

// The sample of WB input: 128 x measured / commanded AFR, rounded; commandedAfr is not 0.
uint32_t widebandSample(double preferredWideband, double commandedAfr);

}  // namespace arv
