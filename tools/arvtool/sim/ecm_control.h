// The simulated ECM's control: idle air, operating modes (PE, AE, DE, DFCO, closed loop), fuel
// and pulse widths, the O2 loop with block learn, spark with knock retard, and the electrics.
#pragma once

#include "sim/engine_state.h"
#include "sim/prng.h"

namespace arv::sim {

// Cranking, firing and run time from the driver's key and starter.
void updateStarter(EngineState& s, double dt);
void updateIdleAir(EngineState& s, double dt);
void updateModes(EngineState& s, double dt);
// Pulse widths, fuel used (totals.fuelGrams, totals.fuelCounts), exhaust and wideband AFR, O2.
void updateFuel(EngineState& s, double dt);
void updateClosedLoop(EngineState& s);
// Knock from the engine speed and MAP that the payload shows (so that tests see the region
// exactly); spark retard rises with knock and decays otherwise.
void updateKnock(EngineState& s, int shownRpm, double shownMapKpa, SplitMix64& rng);
void updateSpark(EngineState& s);
void updateElectrics(EngineState& s, SplitMix64& rng);

// The block-learn cell of an operating point.
int blmCellIndex(double rpm, double mapKpa);
bool atIdle(const EngineState& s);

}  // namespace arv::sim
