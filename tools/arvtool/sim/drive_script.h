// The scripted driver of the engine model: each scenario is a start-up followed by a loop of
// named phases; each phase decides pedal, brake and gear from the car's state.
#pragma once

#include <cstddef>

#include "sim/engine_state.h"

namespace arv::sim {

struct PhaseStep {
  Phase phase;
  double maxSeconds;  // 0: the phase ends only by its own condition (or never)
};

class DriveScript {
 public:
  explicit DriveScript(Scenario scenario);

  // Moves the script on by dt, sets s.driver and the gear for this frame.
  void step(EngineState& s, double dt);

  Phase phase() const { return phase_; }
  double phaseSeconds() const { return phaseTime_; }
  // Highest engine speed the driver allows while the clutch slips.
  double slipLimitRpm() const { return phase_ == Phase::Wot ? 3000.0 : 1800.0; }
  // Coolant temperature at key-on for the scenario.
  double startCoolantC() const;

 private:
  bool phaseDone(const EngineState& s) const;
  void enter(Phase phase);
  DriverInput crank() const;
  DriverInput tipIn(double mph) const;
  DriverInput cruise(double mph, double dt);
  DriverInput decel() const;
  void chooseGear(EngineState& s) const;

  Scenario scenario_;
  const PhaseStep* loop_;
  size_t loopLength_;
  size_t index_ = 0;
  Phase phase_ = Phase::Crank;
  double phaseTime_ = 0;
  double stoppedTime_ = 0;
  double cruiseIntegral_ = 0;
};

}  // namespace arv::sim
