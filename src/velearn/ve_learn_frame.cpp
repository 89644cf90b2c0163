// Taking one VE-learning sample from a frame: the steadiness and input tests, in their order,
// and the running average of the fine cell.
#include "velearn/ve_learn_frame.h"

#include <cmath>
#include <cstdlib>

#include "velearn/ve_learn_held.h"

namespace arv {
namespace {

constexpr int kMaxMapStep = 5;  // kPa between consecutive frames
constexpr int kMaxTpsStep = 5;  // % between consecutive frames
constexpr int kMinLearnRpm = 400;
constexpr uint32_t kMaxWidebandSample = 0x7FFFFFFF;

int roundHalfUp(double v) { return static_cast<int>(v + 0.5); }

struct FrameValues {
  int map;
  int tps;
};

void storeSample(VeLearnState& s, uint32_t sample) {
  uint32_t& average = s.learnAverage.at(s.fineRow, s.fineColumn);
  average = average == 0 ? sample : (average + sample) / 2;
  ++s.learnCount.at(s.fineRow, s.fineColumn);
}

// The sample of BLM input, or false when the frame is rejected; `remember` tells whether its MAP
// and TPS become the previous ones.
bool blmSample(const EngineValues& e, uint32_t& sample, bool& remember) {
  if (!hasStatusBit(e, StatusBitId::BlmLearn)) return false;
  const int blm = e.blm;
  const int integ = e.integrator;
  // The integrator moving against the block learn: the cell is still settling.
  if ((blm > 128 && integ < 124) || (blm < 128 && integ > 132)) {
    remember = false;
    return false;
  }
  sample = static_cast<uint32_t>(blm);
  return true;
}

bool widebandFrameSample(VeLearnState& s, const EngineValues& e, double wideband,
                         uint32_t& sample) {
  if (hasStatusBit(e, StatusBitId::ClosedLoop)) return false;
  if (e.blm != 128) {
    s.blmWarning = true;
    return false;
  }
  if (e.afr == 0) {
    // Nothing to compare with; the frame still counts as taken.
    s.sampleAccepted = true;
    return false;
  }
  sample = widebandSample(wideband, e.afr);
  return true;
}

// Runs the tests in their order and stores the sample of a frame that passes them all. Returns
// whether the frame's MAP and TPS become the previous ones.
bool learnFrame(VeLearnState& s, const EngineValues& e, const FrameValues& v, double wideband) {
  // In the learning's own scale, which the window's limits are given in.
  const double cts = temperatureFromCode(e.coolantCode, DecodeUnits{s.settings.temperScale, 0, 0});
  if (cts < s.settings.lrnLwr || cts > s.settings.lrnUpr) return true;
  if (hasStatusBit(e, StatusBitId::Ae) || hasStatusBit(e, StatusBitId::De)) {
    s.sampleHoldoff = kSampleHoldoffFrames;
    return true;
  }
  if (s.sampleHoldoff > 0) {
    --s.sampleHoldoff;
    return true;
  }
  if (std::abs(v.map - s.previousMap) > kMaxMapStep) return true;
  if (std::abs(v.tps - s.previousTps) > kMaxTpsStep) return true;
  if (v.map < 20) return true;
  if (e.rpmCount * 25 < kMinLearnRpm) return true;
  const int bars = e.ecm.mapSensorBars;
  if ((bars == 2 || bars == 3) && e.boostCount != 0) return false;  // in boost

  uint32_t sample = 0;
  bool remember = true;
  const bool taken = s.settings.lrnInp == static_cast<int>(LearnInput::Wideband)
                         ? widebandFrameSample(s, e, wideband, sample)
                         : blmSample(e, sample, remember);
  if (!taken) return remember;
  storeSample(s, sample);
  s.sampleAccepted = true;
  return true;
}

bool displayMaintenance(VeLearnState& s, bool active) {
  ++s.redrawCounter;
  if (s.redrawCounter > s.settings.frameSkipCount && active) {
    s.redrawCounter = 0;
    return true;
  }
  if (++s.recomputeCounter >= kRecomputeInterval) {
    s.recomputeCounter = 0;
    velearn_held::recomputeVeCorrections(s);
  }
  return false;
}

}  // namespace

uint32_t widebandSample(double preferredWideband, double commandedAfr) {
  const double sample = std::trunc(preferredWideband / commandedAfr * 128.0 + 0.5);
  // A preferred channel that reads below 0 (a user device) gives no sample rather than a huge one.
  if (!(sample > 0)) return 0;
  // Keeps the running average's sum inside 32 bits whatever the channel reads.
  if (sample > kMaxWidebandSample) return kMaxWidebandSample;
  return static_cast<uint32_t>(sample);
}

bool veLearnFrame(VeLearnState& s, const EngineValues& e, bool active,
                  const VeFrameContext& context) {
  std::lock_guard<std::mutex> lock(s.mutex);
  FrameValues v;
  v.map = roundHalfUp(e.mapDisplay);
  if (v.map >= 100) v.map = 100;
  v.tps = roundHalfUp(e.tps);

  s.fineColumn = v.map - 20 < 0 ? 0 : v.map - 20;
  const int rpmByte = e.rpmCount;
  s.fineRow = rpmByte - 16 < 0 ? 0 : rpmByte - 16;
  if (s.extendedRpmTable && rpmByte >= 240) s.fineRow = e.highRpmCount + 32;
  s.roundedMap = v.map;
  s.engineSpeed = e.rpm;
  s.engineRunning = context.engineRunning;
  s.sampleAccepted = false;

  if (context.engineRunning && s.veLearnRunning.load()) {
    if (learnFrame(s, e, v, context.preferredWideband)) {
      s.previousMap = v.map;
      s.previousTps = v.tps;
    }
  }
  return displayMaintenance(s, active);
}

}  // namespace arv
