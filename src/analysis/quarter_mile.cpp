// The quarter-mile computation over the analysis lines.
#include "analysis/quarter_mile.h"

#include <cstdint>

#include "analysis/analysis_line.h"
#include "protocol/payload_fields.h"

namespace arv {

namespace {

// Working values of one run; frames are counted as a double as the times are fractions of them.
struct RunState {
  double frames = 0;
  RunDistance distance;
  double eighthSum = 0, quarterSum = 0;
  double eighthEntry = 0, quarterEntry = 0;
};

// The 8-bit count is taken to wrap after 254 (255 − previous + count), as the ECM count is read.
uint32_t pulsesSince(int previous, int count) {
  if (count >= previous) return static_cast<uint32_t>(count - previous);
  return static_cast<uint32_t>(255 - previous + count);
}

// One following line; returns true when the 1/4 mile is reached and the run ends.
bool stepRun(RunState& s, const AnalysisLineFields& line, bool kph, QuarterMileResult& r) {
  s.frames += 1;
  const double feet = s.distance.step(line.vssCount, line.pulsesPerMile);
  double seconds = s.frames / kFramesPerSecond;
  double mph = kph ? line.speed / scale::kKmPerMile : line.speed;
  if (r.zeroToSixty == 0 && line.speed >= (kph ? kZeroToSixtyKph : kZeroToSixtyMph)) {
    r.zeroToSixty = seconds;
  }
  if (r.sixtyFoot == 0 && feet > 60) r.sixtyFoot = seconds;
  if (r.threeThirtyFoot == 0 && feet > 330) r.threeThirtyFoot = seconds;
  if (r.eighthMileSpeed == 0 && feet > 594) {
    if (s.eighthEntry == 0) s.eighthEntry = s.frames;
    s.eighthSum += mph;
  }
  if (r.quarterMileSpeed == 0 && feet > 1254) {
    if (s.quarterEntry == 0) s.quarterEntry = s.frames;
    s.quarterSum += mph;
  }
  if (r.eighthMile == 0 && feet > 660) {
    r.eighthMile = seconds;
    r.eighthMileSpeed = s.eighthSum / (s.frames - s.eighthEntry + 1);
  }
  if (r.quarterMile == 0 && feet > 1320) {
    r.quarterMile = seconds;
    r.quarterMileSpeed = s.quarterSum / (s.frames - s.quarterEntry + 1);
    return true;
  }
  return false;
}

}  // namespace

double RunDistance::step(int count, int pulsesPerMile) {
  const uint32_t added = pulsesSince(previous_, count);
  previous_ = count;
  // Without a pulse rate the line's pulses cannot be turned into feet, so they count for nothing.
  if (pulsesPerMile > 0) {
    pulses_ += added;
    feet_ = pulses_ * (kFeetPerMile / pulsesPerMile);
  }
  return feet_;
}

QuarterMileResult computeQuarterMile(LineStore& lines, long start, bool kph) {
  QuarterMileResult result;
  AnalysisLine text{};
  if (start < 0 || lines.read(start * kAnalysisLineSize, text.data(), text.size()) != text.size()) {
    return result;
  }
  AnalysisLineFields first = readAnalysisLineFields(text.data());
  result.runTime = first.runTime;
  RunState state;
  state.distance = RunDistance(first.vssCount);
  for (long n = start + 1;; ++n) {
    if (lines.read(n * kAnalysisLineSize, text.data(), text.size()) != text.size()) break;
    if (stepRun(state, readAnalysisLineFields(text.data()), kph, result)) break;
  }
  return result;
}

QuarterMileScale quarterMileScale(const QuarterMileResult& result) {
  if (result.quarterMile > 13.3) return {2, 21};
  return {3, 14};
}

}  // namespace arv
