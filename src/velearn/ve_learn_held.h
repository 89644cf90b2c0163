// The VE learning operations for callers that already hold VeLearnState::mutex.
#pragma once

#include <cstdint>

#include "velearn/ve_learn_state.h"

namespace arv::velearn_held {

uint32_t gatherCellCorrection(const VeLearnState& state, int rpm, int map);
void recomputeVeCorrections(VeLearnState& state);
void clearVeLearn(VeLearnState& state);
// The standard RPM axis in column 0 and the MAP axis in row 0 of the three VE grids.
void resetAxes(VeLearnState& state);

}  // namespace arv::velearn_held
