// Construction and clearing of the VE learning state.
#include "velearn/ve_learn_state.h"

#include <algorithm>

#include "velearn/ve_learn_held.h"

namespace arv {

// The axis index is the row minus 1, so kRpmAxis[16] is row 17; these checks stop the build if an
// inserted or dropped entry shifts the rows.
static_assert(kRpmAxis[16] == 2000 && kRpmAxis[24] == 3600 && kRpmAxis[30] == 6000);
static_assert(kRpmAxis[kVeTopRpmRow - 1] == kVeTopRpmStandard && kRpmAxis[34] == 8000);
// Both lie four rings from the centre: row 1 is 7 rows from row 8, (7 + 1) / 2 = 4, and 5 - 4 = 1.
static_assert(kLearnKernel.wideWeights[1][4] == 1 && kLearnKernel.wideWeights[8][0] == 1);

namespace velearn_held {

void resetAxes(VeLearnState& state) {
  for (VeGrid* grid : {&state.originalVe, &state.learnedVe, &state.veCorrection}) {
    for (int j = 1; j <= kVeMapColumns; ++j) (*grid)[0][j] = kMapAxis[j - 1];
    for (int i = 1; i <= kVeRowsExtended; ++i) (*grid)[i][0] = kRpmAxis[i - 1];
  }
}

// The caller holds the mutex. All 35 rows are cleared whichever table is in use; indices start at
// 1, so the axes survive.
void clearVeLearn(VeLearnState& state) {
  for (int i = 1; i <= kVeRowsExtended; ++i) {
    for (int j = 1; j <= kVeMapColumns; ++j) {
      state.learnedVe[i][j] = state.originalVe[i][j];
      state.veCorrection[i][j] = 0;
    }
  }
  std::fill(state.learnAverage.cells.begin(), state.learnAverage.cells.end(), 0);
  std::fill(state.learnCount.cells.begin(), state.learnCount.cells.end(), 0);
  state.blmWarning = false;
}

}  // namespace velearn_held

// No lock is needed, since no other thread can know the object yet.
VeLearnState::VeLearnState(const Settings& s) : settings(s) { velearn_held::resetAxes(*this); }

int veTableRows(const VeLearnState& state) {
  return state.extendedRpmTable ? kVeRowsExtended : kVeRowsStandard;
}

// Not for callers already holding the mutex: it is not recursive.
void clearVeLearn(VeLearnState& state) {
  std::lock_guard<std::mutex> lock(state.mutex);
  velearn_held::clearVeLearn(state);
}

void setVeView(VeLearnState& state, VeView view) {
  std::lock_guard<std::mutex> lock(state.mutex);
  state.veView = view;
}

}  // namespace arv
