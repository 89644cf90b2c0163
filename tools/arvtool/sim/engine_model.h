// A deterministic engine and vehicle model that produces the ECM's data frames: a 5.7 l V8
// (8 cylinders, multi-port injection, 1-bar MAP, code level 2) in a car with a manual gearbox,
// driven through a scripted loop of named phases. Free of I/O, so the simulator, the log
// synthesiser and tests share it.
//
// Phases ("drive" scenario): "crank" once (key-on, starter, the engine fires and RUNTIME starts),
// then in a loop "idle" (cold idle warming up; closed loop once warm), "tip-in" (pulling away with
// throttle tip-ins: AE, DE), "wot" (full throttle through gears 1 to 4 up to 100 mph: PE, knock
// with retard), "cruise" (62 mph in fifth: closed loop, block learn, EGR, purge) and "decel"
// (coasting on fuel cut (DFCO; byte 6 bit 7 clear), braking to a stop).
// "idle": "crank" then "idle" for ever. "wot": "crank", then "idle", "wot", "decel" in a loop,
// starting warm.
//
// Knock happens only inside kKnockRegion (ecm_constants.h): power enrichment on, RPM 3000..4500
// as the payload decodes, MAP (byte 38) at least 90 kPa.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

#include "acquisition/data_frame.h"
#include "sim/drive_script.h"
#include "sim/ecm_constants.h"
#include "sim/engine_state.h"
#include "sim/prng.h"

namespace arv::sim {

std::string_view scenarioName(Scenario scenario);
std::string_view phaseName(Phase phase);

class EngineModel {
 public:
  static constexpr int kFramesPerSecond = sim::kFramesPerSecond;
  static constexpr double kFramePeriodSeconds = 1.0 / kFramesPerSecond;
  // 1/17 s, rounded to the microsecond.
  static constexpr std::chrono::microseconds kFramePeriod{58824};

  explicit EngineModel(uint64_t seed, Scenario scenario = Scenario::Drive,
                       RpmPath rpmPath = RpmPath::ReferencePeriod);

  // "drive", "idle" or "wot".
  static std::optional<Scenario> scenarioByName(std::string_view name);

  // Advances the model by one frame period and writes the frame's kPayloadSize payload bytes.
  // The first call gives the frame at key-on (time 0).
  void next(uint8_t* payload);
  DataFrame next();

  // Payload byte 256 of the frames that follow (bits 0-2 bank, bit 7 flash edition); 0 at start.
  void setBankInfo(uint8_t value) { state_.ecm.bankInfo = value; }
  // A deliberately wrong VE table region for the frames that follow (see VeErrorRegion).
  void setVeError(const VeErrorRegion& region) { state_.veError = region; }

  Scenario scenario() const { return scenario_; }
  Phase phase() const { return script_.phase(); }
  std::string_view phaseName() const { return sim::phaseName(script_.phase()); }

  // Frames produced so far, and the time of the last one since key-on.
  uint64_t frameCount() const { return state_.totals.frames; }
  double seconds() const { return state_.car.timeS; }

  // Totals behind the payload's rolling counters: every increase of byte 166 (VSS pulses), byte
  // 241 (fuel counts) and bytes 115-116 (knock counter, in counts and in events of 63 counts)
  // since the first frame, wraps undone.
  uint64_t vssPulses() const { return state_.totals.vssPulses; }
  uint64_t fuelCounts() const { return state_.totals.fuelCounts; }
  uint64_t knockCounts() const { return state_.totals.knockCounts; }
  uint64_t knockEvents() const { return state_.totals.knockEvents; }
  double distanceMiles() const { return state_.car.distanceM / 1609.344; }
  double fuelGallons() const { return state_.totals.fuelGrams / 2830.0; }

  // The whole model state, for tests that compare decoded values with the model.
  const EngineState& state() const { return state_; }

 private:
  Scenario scenario_;
  RpmPath rpmPath_;
  SplitMix64 rng_;
  DriveScript script_;
  EngineState state_;
};

}  // namespace arv::sim
