// Frames and a fresh learning state for the VE learning tests.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "config/settings.h"
#include "support/dispatch_payloads.h"
#include "velearn/ve_learn_frame.h"
#include "velearn/ve_learn_state.h"

namespace arv::test {

constexpr int kWarmCoolantCode = 173;  // 89.75 deg C
constexpr int kSteadyTpsByte = 26;     // 10 %
constexpr int kAfr147 = 147;           // commanded AFR x 10

// Payload byte 38 for a whole kPa (the display rounds it back to the same kPa).
inline int mapByteFor(int kpa) { return static_cast<int>(std::lround((kpa - 20) / 0.3125)); }

// A frame that passes every test of BLM input: running, warm, block learn on, BLM = INT = 128.
inline Payload learnableFrame(int rpm, int kpa, int blm = 128) {
  Payload p;
  p.running()
      .rpm(rpm)
      .mapByte(mapByteFor(kpa))
      .set(73, kSteadyTpsByte)
      .set(227, kWarmCoolantCode)
      .set(14, 0x02)
      .set(163, blm)
      .set(164, 128)
      .set(165, kAfr147);
  return p;
}

// The same frame as WB input wants it: open loop, BLM held at 128.
inline Payload widebandFrame(int rpm, int kpa) { return learnableFrame(rpm, kpa).set(14, 0); }

class VeLearnTest : public ::testing::Test {
 protected:
  VeLearnTest() : state(std::make_unique<VeLearnState>(settings)) {}

  void learnOn() { state->veLearnRunning.store(true); }
  // One frame with the engine running (or not) and the VE display hidden unless active.
  bool feed(const Payload& p, double wideband = 0, bool running = true, bool active = false) {
    return veLearnFrame(*state, decodeEngineValues(p.data(), {}), active, {running, wideband});
  }
  static int fineRow(int rpm) { return rpm / 25 - 16; }
  static int fineColumn(int kpa) { return kpa - 20; }
  uint32_t count(int rpm, int kpa) const {
    return state->learnCount.at(fineRow(rpm), fineColumn(kpa));
  }
  uint32_t average(int rpm, int kpa) const {
    return state->learnAverage.at(fineRow(rpm), fineColumn(kpa));
  }
  // Every VE cell of OriginalVe (and so of LearnedVe after a clear) set to value.
  void originalVeAll(uint32_t value) {
    for (int i = 1; i <= 35; ++i) {
      for (int j = 1; j <= 14; ++j) state->originalVe[i][j] = value;
    }
    clearVeLearn(*state);
  }

  Settings settings;
  std::unique_ptr<VeLearnState> state;
};

}  // namespace arv::test
