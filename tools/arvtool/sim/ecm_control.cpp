// Control laws of the simulated ECM, one frame at a time.
#include "sim/ecm_control.h"

#include <algorithm>
#include <cmath>

#include "sim/ecm_constants.h"
#include "sim/engine_physics.h"

namespace arv::sim {
namespace {

// Computes the simulated ECM's outputs for one frame by reading and updating a shared EngineState.
// Starter and idle air come first; the mode step then sets the PE, DFCO and loop flags, from which
// the fuel step derives pulse widths, fuel totals and the exhaust AFR. The O2 voltage made from
// that AFR moves the integrator and block learn, which trim the fuel of the next frame. Knock has
// to be updated before spark, because spark subtracts the retard that knock leaves.
constexpr double kCrankToFireSeconds = 1.8;
constexpr double kCrankPulseMs = 1.6;
constexpr double kAsyncPeriodMs = 12.5;
constexpr double kClosedThrottlePct = 1.5;
constexpr double kStoichAfr = 14.7;
constexpr double kPowerAfr = 12.5;
constexpr double kLeanLimitAfr = 30.0;  // the exhaust with no fuel
constexpr int kO2DelayFrames = 3;
constexpr int kBlmIntervalFrames = 17;

double clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }
double lag(double value, double target, double dt, double tau) {
  return value + (target - value) * std::min(1.0, dt / tau);
}
// 1 when cold (20 degC and below), 0 from 70 degC.
double coldness(double coolantC) { return clamp((70.0 - coolantC) / 50.0, 0.0, 1.0); }

double commandedAfr(const EngineState& s) {
  if (s.car.cranking) return 11.5;
  if (s.ecm.pe) return kPowerAfr;
  return kStoichAfr - 2.2 * clamp((60.0 - s.car.coolantC) / 40.0, 0.0, 1.0);
}

void updateEnrichment(EngineState& s) {
  EcmState& ecm = s.ecm;
  const VehicleState& car = s.car;
  double dTps = car.tpsPct - car.prevTpsPct;
  double dMap = car.mapKpa - car.prevMapKpa;
  bool enabled = car.running && !ecm.dfco;
  // The old pulse fades to 60 % each frame while a fast opening adds to it, up to 3.8 ms: a 40 %
  // throttle step adds 1.2 ms. DFCO or a stopped engine blocks new enrichment but lets the old one
  // fade.
  ecm.tpsAeMs =
      enabled && dTps > 2.5 ? std::min(3.8, ecm.tpsAeMs * 0.6 + dTps * 0.03) : ecm.tpsAeMs * 0.6;
  ecm.mapAeMs =
      enabled && dMap > 1.0 ? std::min(3.8, ecm.mapAeMs * 0.6 + dMap * 0.02) : ecm.mapAeMs * 0.6;
  if (ecm.tpsAeMs < 0.05) ecm.tpsAeMs = 0;
  if (ecm.mapAeMs < 0.05) ecm.mapAeMs = 0;
  ecm.ae = ecm.tpsAeMs + ecm.mapAeMs > 0.0;

  // The flag is taken before the countdown, so it holds for six frames including the one that saw
  // the throttle close.
  if (car.running && dTps < -2.5) ecm.deFrames = 6;
  ecm.de = ecm.deFrames > 0;
  if (ecm.deFrames > 0) --ecm.deFrames;
}

void updateFuelCut(EngineState& s, double dt) {
  EcmState& ecm = s.ecm;
  const VehicleState& car = s.car;
  bool closed = car.running && car.tpsPct < kClosedThrottlePct;
  ecm.closedThrottleS = closed ? ecm.closedThrottleS + dt : 0.0;
  double mph = mphOf(car.speedMs);
  if (!closed || car.gear == 0) {
    ecm.dfco = false;
  } else if (ecm.dfco) {
    // Staying in fuel cut takes lower limits than entering it (1100 against 1400 rpm, 15 against
    // 20 mph), so the mode does not flicker around one threshold.
    ecm.dfco = car.rpm > 1100.0 && mph > 15.0;
  } else {
    ecm.dfco = ecm.closedThrottleS >= 0.5 && car.rpm > 1400.0 && mph > 20.0 && car.coolantC > 50.0;
  }
}

// Fuel delivered through the injectors this frame, in grams.
double injectedGrams(const EngineState& s, double dt) {
  const EcmState& ecm = s.ecm;
  double openMs = std::max(0.0, ecm.aPwMs - kInjectorDeadTimeMs);
  double perInjection = openMs * kInjectorFlowGramsPerMs * kCylinders;
  // Cranking pulses are timed by the clock, not by crankshaft speed: a frame of 58.8 ms holds 4.7
  // of them on average.
  if (s.car.cranking) return perInjection * dt * 1000.0 / kAsyncPeriodMs;
  if (!s.car.running) return 0.0;
  return perInjection * s.car.rpm / 60.0 * dt;  // batch fire: every injector once a revolution
}

void updatePulseWidths(EngineState& s) {
  EcmState& ecm = s.ecm;
  const VehicleState& car = s.car;
  ecm.afrCommanded = commandedAfr(s);
  ecm.veEcmPct = ecmVePct(car.rpm, car.mapKpa);
  ecm.blmCell = blmCellIndex(car.rpm, car.mapKpa);
  if (car.cranking) {
    ecm.sPwMs = ecm.aPwMs = kCrankPulseMs;
    return;
  }
  if (!car.running || ecm.dfco) {
    ecm.sPwMs = ecm.aPwMs = 0;
    return;
  }
  double air = airPerCylinderGrams(car.mapKpa, car.intakeC, ecm.veEcmPct);
  // 128 is neutral for both factors: a block learn of 134 gives 134 / 128 = 1.047, or 4.7 % more
  // fuel. Block learn applies in open loop too, the integrator only in closed loop.
  double trim = ecm.blm[ecm.blmCell] / 128.0 * (ecm.closedLoop ? ecm.integrator / 128.0 : 1.0);
  if (ecm.de) trim *= 0.9;
  double fuelPerCycle = air / ecm.afrCommanded * trim;
  // Each injector fires twice per four-stroke cycle, hence half the fuel per pulse. The dead time
  // is added here because injectedGrams takes it off again.
  ecm.sPwMs = fuelPerCycle / 2.0 / kInjectorFlowGramsPerMs + kInjectorDeadTimeMs;
  ecm.aPwMs = ecm.sPwMs + ecm.tpsAeMs + ecm.mapAeMs;
}

void updateExhaust(EngineState& s, double dt) {
  EcmState& ecm = s.ecm;
  const VehicleState& car = s.car;
  double openMs = ecm.aPwMs - kInjectorDeadTimeMs;
  double afr = kLeanLimitAfr;
  if (car.running && openMs > 0.0 && car.rpm > 0.0) {
    // A cycle lasts 120 / rpm seconds: at 3000 rpm and 200 g/s that is 0.04 s and 8 g of air, or 1
    // g for each of 8 cylinders.
    double airPerCylinder = car.airGramsPerSecond * 120.0 / (kCylinders * car.rpm);
    afr = std::min(kLeanLimitAfr, airPerCylinder / (2.0 * openMs * kInjectorFlowGramsPerMs));
  }
  ecm.afrActual = afr;
  for (size_t i = ecm.afrHistory.size() - 1; i > 0; --i) ecm.afrHistory[i] = ecm.afrHistory[i - 1];
  ecm.afrHistory[0] = afr;
  ecm.afrWideband = lag(ecm.afrWideband, afr, dt, 0.1);

  ecm.o2mV = 450.0;  // a cold sensor sits at its bias voltage
  if (car.running && car.runSeconds >= 10.0) {
    // The sensor sees the mixture of three frames ago. Its curve is steep around stoichiometric
    // and levels off towards 20 and 880 mV: AFR 14.2 gives rich = 4 and 450 + 430 * 4 / 5 = 794
    // mV.
    double rich = (kStoichAfr - ecm.afrHistory[kO2DelayFrames]) * 8.0;
    ecm.o2mV = 450.0 + 430.0 * rich / (1.0 + std::fabs(rich));
  }
}

}  // namespace

int blmCellIndex(double rpm, double mapKpa) {
  // Four speed bands by four MAP bands make cells 0 to 15, and a limit belongs to the upper band:
  // 2000 rpm at 70 kPa is 2 * 4 + 2 = 10.
  int r = rpm < 1100.0 ? 0 : rpm < 1700.0 ? 1 : rpm < 2600.0 ? 2 : 3;
  int m = mapKpa < 45.0 ? 0 : mapKpa < 65.0 ? 1 : mapKpa < 85.0 ? 2 : 3;
  return r * 4 + m;
}

bool atIdle(const EngineState& s) {
  return s.car.running && s.car.tpsPct < kClosedThrottlePct && mphOf(s.car.speedMs) < 2.0;
}

void updateStarter(EngineState& s, double dt) {
  VehicleState& car = s.car;
  // Saved before the new throttle value replaces it, since updateEnrichment works from the
  // difference.
  car.prevTpsPct = car.tpsPct;
  car.tpsPct = s.driver.throttlePct;
  car.brake = s.driver.brake;
  car.cranking = s.driver.keyOn && s.driver.crank && !car.running;
  if (car.cranking) {
    car.crankSeconds += dt;
    if (car.crankSeconds >= kCrankToFireSeconds) {
      car.running = true;
      car.cranking = false;
      car.runFrames = 0;
    }
  } else if (car.running) {
    car.runFrames += 1;
  }
  // Derived from the whole number of frames, so rounding errors do not build up.
  car.runSeconds = static_cast<double>(car.runFrames) / kFramesPerSecond;
}

void updateIdleAir(EngineState& s, double dt) {
  EcmState& ecm = s.ecm;
  const VehicleState& car = s.car;
  ecm.idleTargetRpm = 750.0 + 350.0 * coldness(car.coolantC);
  if (!car.running) {
    ecm.iacSteps = ecm.idleIacSteps = 40.0 + 50.0 * coldness(car.coolantC);
  } else if (atIdle(s)) {
    ecm.iacSteps = clamp(ecm.iacSteps + (ecm.idleTargetRpm - car.rpm) * 0.068 * dt, 0.0, 160.0);
    ecm.idleIacSteps = ecm.iacSteps;
  } else {
    // Off idle the valve opens a little further so that MAP does not collapse on a closed
    // throttle.
    ecm.iacSteps = lag(ecm.iacSteps, ecm.idleIacSteps + 20.0, dt, 0.5);
  }
}

void updateModes(EngineState& s, double dt) {
  EcmState& ecm = s.ecm;
  const VehicleState& car = s.car;
  ecm.pe = car.running && (car.tpsPct > 70.0 || (car.tpsPct > 55.0 && car.mapKpa > 85.0));
  // Fuel cut has to be decided first, because updateEnrichment and the closed-loop test below read
  // dfco.
  updateFuelCut(s, dt);
  updateEnrichment(s);
  ecm.async = car.cranking;
  bool ready = car.running && car.runSeconds >= 12.0 && car.coolantC >= 60.0;
  ecm.closedLoop = ready && !ecm.pe && !ecm.dfco;
  // 0 means not warmed up, 1 ready but held open by PE or DFCO, 2 closed loop.
  ecm.loopState = !ready ? 0 : ecm.closedLoop ? 2 : 1;
  ecm.blmLearn = ecm.closedLoop && car.coolantC >= 75.0;
}

void updateFuel(EngineState& s, double dt) {
  updatePulseWidths(s);
  double grams = injectedGrams(s, dt);
  s.totals.fuelGrams += grams;
  double counts = grams / kGasolineGramsPerGallon * kFuelCountsPerGallon;
  if (s.car.rpm > kFuelCounterFullRateRpm) counts *= kFuelCounterFullRateRpm / s.car.rpm;
  s.totals.fuelCountsExact += counts;
  // Flooring the running total instead of each frame's share keeps the fractions of a count.
  s.totals.fuelCounts = static_cast<uint64_t>(std::floor(s.totals.fuelCountsExact));
  updateExhaust(s, dt);
}

void updateClosedLoop(EngineState& s) {
  EcmState& ecm = s.ecm;
  if (!ecm.closedLoop) {
    ecm.integrator = 128;
    ecm.integratorSum = 0;
    ecm.integratorFrames = 0;
    return;
  }
  // Below 450 mV the exhaust is lean, so the integrator rises to add fuel. The loop closes after
  // 12 s of running at the earliest, when the O2 signal has already left its bias at 10 s.
  ecm.integrator = clamp(ecm.integrator + (ecm.o2mV < 450.0 ? 0.4 : -0.4), 100.0, 156.0);
  if (!ecm.blmLearn) return;
  ecm.integratorSum += ecm.integrator;
  if (++ecm.integratorFrames < kBlmIntervalFrames) return;
  double average = ecm.integratorSum / ecm.integratorFrames;
  int& blm = ecm.blm[ecm.blmCell];
  // A block-learn step takes over what the integrator held, so the integrator steps back.
  if (average > 129.5 && blm < 160) {
    blm += 1;
    ecm.integrator -= 1.0;
  } else if (average < 126.5 && blm > 100) {
    blm -= 1;
    ecm.integrator += 1.0;
  }
  ecm.integratorSum = 0;
  ecm.integratorFrames = 0;
}

void updateKnock(EngineState& s, int shownRpm, double shownMapKpa, SplitMix64& rng) {
  EcmState& ecm = s.ecm;
  bool inRegion = ecm.pe && shownRpm >= kKnockRegion.minRpm && shownRpm <= kKnockRegion.maxRpm &&
                  shownMapKpa >= kKnockRegion.minMapKpa;
  // The short circuit draws from rng only inside the region, so a change to the region test shifts
  // the random values drawn afterwards.
  if (inRegion && rng.chance(0.25)) {
    int events = 1 + rng.below(3);
    uint32_t counts = static_cast<uint32_t>(events * kKnockCountsPerEvent);
    // From 65523, one event of 63 counts gives 65586 % 65535 = 51; the totals below do not wrap.
    ecm.knockCounter = static_cast<uint16_t>((ecm.knockCounter + counts) % kKnockCounterModulus);
    s.totals.knockCounts += counts;
    s.totals.knockEvents += static_cast<uint64_t>(events);
    ecm.retardDeg = std::min(12.0, ecm.retardDeg + 1.0 + 0.8 * events);
  } else {
    ecm.retardDeg = std::max(0.0, ecm.retardDeg - 0.25);
  }
}

void updateSpark(EngineState& s) {
  EcmState& ecm = s.ecm;
  const VehicleState& car = s.car;
  double advance = 0;
  if (car.cranking) {
    advance = 10.0;
  } else if (!car.running) {
    advance = 0.0;
  } else if (ecm.dfco) {
    advance = 20.0;
  } else if (atIdle(s)) {
    advance = 16.0 + clamp((ecm.idleTargetRpm - car.rpm) * 0.01, -4.0, 6.0);
  } else {
    advance =
        clamp(8.0 + std::min(car.rpm, 4000.0) / 250.0 + (100.0 - car.mapKpa) * 0.22, 10.0, 40.0);
    if (ecm.pe) advance -= 2.0;
  }
  ecm.sparkDeg = std::max(0.0, advance - ecm.retardDeg);
}

void updateElectrics(EngineState& s, SplitMix64& rng) {
  EcmState& ecm = s.ecm;
  const VehicleState& car = s.car;
  double ign = car.running ? 14.1 : car.cranking ? 10.2 : 12.4;
  if (!s.driver.keyOn) ign = 0.0;
  ecm.ignVolts = ign + rng.range(-0.05, 0.05);
  bool pump = car.running || car.cranking || (s.driver.keyOn && car.timeS < 2.0);
  ecm.pumpVolts = pump ? ecm.ignVolts - 0.2 : 0.0;
  // With the pump off the pressure sinks by 2 % a frame, which leaves about 71 % after one second.
  double pressure = pump ? 43.5 + rng.range(-0.4, 0.4) : ecm.fuelPressurePsi * 0.98;
  ecm.fuelPressurePsi = pressure;
}

}  // namespace arv::sim
