// The per-frame side of VE learning: one fuel-correction sample per steady frame into the fine
// grids, and the display's redraw and rebuild counters.
#pragma once

#include <cstdint>

#include "velearn/ve_learn_state.h"

namespace arv {

// What the frame dispatch knows of the frame beyond its payload.
struct VeFrameContext {
  bool engineRunning = false;    // EngineRunning
  double preferredWideband = 0;  // PreferredWideband, AFR
};

// One decoded frame (273 payload bytes), live or played back, on the display thread. active: the
// VE learn display is the one shown. Returns true when the live redraw is due (the caller then
// paints the panel values and the table); otherwise every 17th frame rebuilds the tables here.
bool VeLearnFrame(VeLearnState& state, const uint8_t* payload, bool active,
                  const VeFrameContext& context);

// The sample of WB input: 128 x measured / commanded AFR, rounded; afrByte is payload byte 165
// (AFR x 10), not 0.
uint32_t widebandSample(double preferredWideband, int afrByte);

}  // namespace arv
