// The phases of each scenario and what the driver does in them.
#include "sim/drive_script.h"

#include <algorithm>
#include <iterator>

#include "sim/engine_physics.h"

namespace arv::sim {
namespace {

constexpr PhaseStep kDriveLoop[] = {{Phase::Idle, 14.0},
                                    {Phase::TipIn, 20.0},
                                    {Phase::Wot, 16.0},
                                    {Phase::Cruise, 28.0},
                                    {Phase::Decel, 40.0}};
constexpr PhaseStep kIdleLoop[] = {{Phase::Idle, 0.0}};
constexpr PhaseStep kWotLoop[] = {{Phase::Idle, 5.0}, {Phase::Wot, 16.0}, {Phase::Decel, 40.0}};

constexpr double kKeyOnSeconds = 0.6;
constexpr double kWotEndMph = 100.0;
constexpr double kCruiseMph = 62.0;
constexpr double kNeutralBelowMph = 12.0;
constexpr double kDownshiftRpm = 1100.0;
constexpr double kPedalStepPct = 35.0;  // per frame

struct GearPlan {
  int maxGear;
  double upshiftRpm;
};

GearPlan gearPlan(Phase phase) {
  switch (phase) {
    case Phase::TipIn:
      return {3, 2600.0};
    case Phase::Wot:
      return {4, 5600.0};
    case Phase::Decel:
      return {5, 1e9};  // coasting down: no upshifts
    default:
      return {5, 2200.0};
  }
}

}  // namespace

DriveScript::DriveScript(Scenario scenario) : scenario_(scenario) {
  switch (scenario) {
    case Scenario::Idle:
      loop_ = kIdleLoop;
      loopLength_ = std::size(kIdleLoop);
      break;
    case Scenario::Wot:
      loop_ = kWotLoop;
      loopLength_ = std::size(kWotLoop);
      break;
    default:
      loop_ = kDriveLoop;
      loopLength_ = std::size(kDriveLoop);
      break;
  }
}

double DriveScript::startCoolantC() const {
  switch (scenario_) {
    case Scenario::Idle:
      return 20.0;
    case Scenario::Wot:
      return 82.0;
    default:
      return 35.0;
  }
}

void DriveScript::enter(Phase phase) {
  phase_ = phase;
  phaseTime_ = 0;
  stoppedTime_ = 0;
  cruiseIntegral_ = 0;
}

bool DriveScript::phaseDone(const EngineState& s) const {
  double limit = phase_ == Phase::Crank ? 0.0 : loop_[index_].maxSeconds;
  bool timeUp = limit > 0.0 && phaseTime_ >= limit;
  switch (phase_) {
    case Phase::Crank:
      return s.car.running;
    case Phase::Wot:
      return timeUp || mphOf(s.car.speedMs) >= kWotEndMph;
    case Phase::Decel:
      return timeUp || stoppedTime_ >= 1.5;
    default:
      return timeUp;
  }
}

void DriveScript::step(EngineState& s, double dt) {
  phaseTime_ += dt;
  stoppedTime_ = s.car.speedMs > 0.0 ? 0.0 : stoppedTime_ + dt;
  if (phaseDone(s)) {
    if (phase_ != Phase::Crank) index_ = (index_ + 1) % loopLength_;
    enter(loop_[index_].phase);
  }

  double mph = mphOf(s.car.speedMs);
  DriverInput in;
  switch (phase_) {
    case Phase::Crank:
      in = crank();
      break;
    case Phase::Idle:
      in.brake = 1.0;
      break;
    case Phase::TipIn:
      in = tipIn(mph);
      break;
    case Phase::Wot:
      in.throttlePct = 100.0;
      break;
    case Phase::Cruise:
      in = cruise(mph, dt);
      break;
    case Phase::Decel:
      in = decel();
      break;
  }
  // A foot does not move the pedal from closed to open within one frame.
  double previous = s.driver.throttlePct;
  in.throttlePct = std::clamp(in.throttlePct, previous - kPedalStepPct, previous + kPedalStepPct);
  s.driver = in;
  chooseGear(s);
}

DriverInput DriveScript::crank() const {
  DriverInput in;
  in.crank = phaseTime_ >= kKeyOnSeconds;
  return in;
}

// Pulling away, three tip-ins 3.5 s apart, then braking down to a crawl in first gear, where
// the WOT run starts.
DriverInput DriveScript::tipIn(double mph) const {
  DriverInput in;
  double t = phaseTime_;
  if (t < 13.0) {
    in.throttlePct = mph < 25.0 ? 14.0 : 4.0;
    if (t >= 2.0) {
      double within = t - 2.0 - 3.5 * static_cast<int>((t - 2.0) / 3.5);
      if (within < 1.0) in.throttlePct = 35.0;
    }
  } else if (mph > 10.0) {
    in.brake = 0.5;
  } else {
    in.throttlePct = 8.0;
  }
  return in;
}

// Brakes down from the WOT run's end, then holds the speed with a gentle PI controller so that
// the operating point stays steady enough for block learning.
DriverInput DriveScript::cruise(double mph, double dt) {
  DriverInput in;
  if (mph > kCruiseMph + 2.0) {
    in.brake = 0.3;
    cruiseIntegral_ = 0;
    return in;
  }
  double error = kCruiseMph - mph;
  cruiseIntegral_ = std::clamp(cruiseIntegral_ + error * dt * 0.8, -6.0, 12.0);
  in.throttlePct = std::clamp(8.0 + 3.0 * error + cruiseIntegral_, 2.0, 35.0);
  return in;
}

// Coasting in gear on fuel cut, then braking to a stop with the clutch in.
DriverInput DriveScript::decel() const {
  DriverInput in;
  in.brake = phaseTime_ < 6.0 ? 0.0 : 0.45;
  return in;
}

void DriveScript::chooseGear(EngineState& s) const {
  VehicleState& car = s.car;
  double mph = mphOf(car.speedMs);
  bool moving = s.driver.throttlePct > 0.0 || mph >= kNeutralBelowMph;
  if (phase_ == Phase::Crank || phase_ == Phase::Idle || !moving) {
    car.gear = 0;
    return;
  }
  GearPlan plan = gearPlan(phase_);
  if (car.gear == 0) {
    car.gear = 1;
  } else if (car.rpm > plan.upshiftRpm && car.gear < plan.maxGear) {
    car.gear += 1;
  } else if ((car.gear > 1 && wheelRpm(car.speedMs, car.gear) < kDownshiftRpm) ||
             car.gear > plan.maxGear) {
    car.gear -= 1;
  }
}

}  // namespace arv::sim
