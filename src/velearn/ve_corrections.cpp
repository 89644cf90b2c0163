// From the fine sample grids to one correction per VE breakpoint, and the breakpoint nearest to
// the operating point.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "velearn/ve_learn_held.h"
#include "velearn/ve_learn_state.h"

namespace arv {
namespace {

// The fine rows and kernel rows that count for one breakpoint: low speeds take samples within
// 50 RPM, middle speeds within 100 RPM, high speeds within 8 fine rows (the wide kernel).
struct Window {
  int half;         // fine cells either side of the base
  int kernelFirst;  // kernel row or column of the first fine cell
};

Window rowWindow(int rpm) {
  if (rpm < 2000) return {2, 2};
  if (rpm < 3600) return {4, 0};
  return {8, 0};
}

Window columnWindow(int map) { return map < 70 ? Window{2, 2} : Window{4, 0}; }

int kernelWeight(int rpm, int kernelRow, int kernelColumn) {
  if (rpm >= 3600) return kLearnKernel.wideWeights[kernelRow][kernelColumn];
  return kLearnKernel.nearWeights[kernelRow][kernelColumn];
}

int learnInputIndex(const VeLearnState& state) {
  return state.settings.lrnInp == static_cast<int>(LearnInput::Wideband) ? 1 : 0;
}

}  // namespace

namespace velearn_held {

uint32_t gatherCellCorrection(const VeLearnState& state, int rpm, int map) {
  const int baseColumn = map - 20;
  int baseRow = (rpm - 400) / 25;
  if (state.extendedRpmTable && rpm >= 6000) {
    baseRow = static_cast<int>((rpm - 6000) / 31.25) + kFineExtendedFirstRow;
  }
  const Window rows = rowWindow(rpm);
  const Window columns = columnWindow(map);
  uint64_t weights = 0, sum = 0, count = 0;
  for (int dr = -rows.half; dr <= rows.half; ++dr) {
    const int r = baseRow + dr;
    if (r < 0 || r >= kFineRows) continue;
    for (int dc = -columns.half; dc <= columns.half; ++dc) {
      const int c = baseColumn + dc;
      if (c < 0 || c >= kFineColumns) continue;
      const uint32_t average = state.learnAverage.at(r, c);
      if (average == 0) continue;
      const int w = kernelWeight(rpm, rows.kernelFirst + rows.half + dr,
                                 columns.kernelFirst + columns.half + dc);
      weights += w;
      sum += static_cast<uint64_t>(w) * average;
      count += static_cast<uint64_t>(w) * state.learnCount.at(r, c);
    }
  }
  if (count < kMinWeightedCount || weights == 0) return 0;
  return static_cast<uint32_t>(sum / weights);
}

void recomputeVeCorrections(VeLearnState& state) {
  state.overflowNote = {};
  const double gain = kLearnGain[learnInputIndex(state)];
  const int rows = veTableRows(state);
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= kVeMapColumns; ++j) {
      const int rpm = static_cast<int>(state.originalVe[i][0]);
      const int map = static_cast<int>(state.originalVe[0][j]);
      const uint32_t g = velearn_held::gatherCellCorrection(state, rpm, map);
      if (g == 0) continue;
      const double scaled = std::trunc((static_cast<double>(g) - 128.0) * gain + 128.0);
      const uint32_t c = static_cast<uint32_t>(std::clamp(
          scaled, static_cast<double>(kCorrectionMin), static_cast<double>(kCorrectionMax)));
      state.veCorrection[i][j] = c;
      uint32_t learned = (c * state.originalVe[i][j]) >> 7;
      if (learned > kLearnedVeMax) {
        char line[32];
        state.overflowNote.text = "Overflow on VE:";
        std::snprintf(line, sizeof line, "%d RPM   ", rpm);
        state.overflowNote.rpmLine = line;
        std::snprintf(line, sizeof line, "%d KPa   ", map);
        state.overflowNote.mapLine = line;
        learned = kLearnedVeMax;
      }
      state.learnedVe[i][j] = learned;
    }
  }
}

}  // namespace velearn_held

uint32_t gatherCellCorrection(const VeLearnState& state, int rpm, int map) {
  std::lock_guard<std::mutex> lock(state.mutex);
  return velearn_held::gatherCellCorrection(state, rpm, map);
}

void recomputeVeCorrections(VeLearnState& state) {
  std::lock_guard<std::mutex> lock(state.mutex);
  velearn_held::recomputeVeCorrections(state);
}

VeBreakpoint nearestBreakpoint(int r, int c) {
  VeBreakpoint at;
  // The MAP axis steps by 5 kPa up to 70 kPa, then by 10 kPa.
  at.column = c < 52 ? static_cast<int>((c + 2.5) / 5.0 + 1.0)
                     : static_cast<int>((c + 5.0 - 50.0) / 10.0 + 11.0);
  // The RPM axis steps by 100, 200 and 400 RPM: 4, 8 and 16 fine rows.
  if (r < 68) {
    at.row = static_cast<int>((r + 2.0) / 4.0 + 1.0);
  } else if (r < 136) {
    at.row = static_cast<int>((r + 4.0 - 72.0) / 8.0 + 18.0);
  } else {
    at.row = static_cast<int>((r + 8.0 - 144.0) / 16.0 + 26.0);
  }
  return at;
}

}  // namespace arv
