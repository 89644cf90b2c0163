// One frame of the engine model: driver, engine and car, ECM control, then the payload.
#include "sim/engine_model.h"

#include <cmath>

#include "sim/ecm_control.h"
#include "sim/engine_physics.h"
#include "sim/payload_encoder.h"

namespace arv::sim {
namespace {

// Advances the engine model frame by frame and maps scenarios and phases to their names. In each
// frame the script acts as the driver, then the starter, engine, car and ECM steps work in a fixed
// order on one shared state, and the payload is encoded from the result.
struct NamedScenario {
  std::string_view name;
  Scenario scenario;
};
constexpr NamedScenario kScenarios[] = {
    {"drive", Scenario::Drive}, {"idle", Scenario::Idle}, {"wot", Scenario::Wot}};

// Indexed by the numeric value of Phase, so the order here has to match the enum.
constexpr std::string_view kPhaseNames[] = {"crank", "idle", "tip-in", "wot", "cruise", "decel"};

}  // namespace

std::string_view scenarioName(Scenario scenario) {
  for (const NamedScenario& s : kScenarios) {
    if (s.scenario == scenario) return s.name;
  }
  return "drive";
}

std::string_view phaseName(Phase phase) { return kPhaseNames[static_cast<int>(phase)]; }

std::optional<Scenario> EngineModel::scenarioByName(std::string_view name) {
  for (const NamedScenario& s : kScenarios) {
    if (s.name == name) return s.scenario;
  }
  return std::nullopt;
}

EngineModel::EngineModel(uint64_t seed, Scenario scenario, RpmPath rpmPath)
    : scenario_(scenario), rpmPath_(rpmPath), rng_(seed), script_(scenario) {
  state_.car.coolantC = script_.startCoolantC();
  state_.car.intakeC = 25.0;
  state_.ecm.blm.fill(128);
  // No fuel has burnt yet, so the history starts at the AFR that updateExhaust uses for an
  // unfuelled exhaust.
  state_.ecm.afrHistory.fill(30.0);
  state_.ecm.knockCounter = kKnockCounterStart;
}

void EngineModel::next(uint8_t* payload) {
  constexpr double dt = kFramePeriodSeconds;
  EngineState& s = state_;
  s.car.timeS = static_cast<double>(s.totals.frames) * dt;

  script_.step(s, dt);
  updateStarter(s, dt);
  updateIdleAir(s, dt);
  stepEngineAndCar(s, dt, script_.slipLimitRpm(), rng_.range(-4.0, 4.0), rng_.range(-0.2, 0.2));
  stepTemperatures(s.car, dt);
  updateModes(s, dt);
  updateFuel(s, dt);
  updateClosedLoop(s);
  updateElectrics(s, rng_);
  s.totals.vssPulses =
      static_cast<uint64_t>(std::floor(s.car.distanceM / kMetresPerMile * kPulsesPerMile));

  // Knock is judged on the speed and MAP as decoded from the payload, so rounding cannot make it
  // appear outside the region to a reader.
  int shownRpm = rpmShown(rpmFields(s.car.rpm, rpmPath_));
  updateKnock(s, shownRpm, mapDisplayKpa(mapDisplayByte(s.car.mapKpa)), rng_);
  updateSpark(s);
  encodePayload(s, rpmPath_, payload);

  // Shifted only after encoding, so the encoder still finds the bytes of the two frames before
  // this one.
  s.ecm.tpsByteHistory[1] = s.ecm.tpsByteHistory[0];
  s.ecm.tpsByteHistory[0] = payload[73];
  s.totals.frames += 1;
}

DataFrame EngineModel::next() {
  DataFrame frame{};
  next(frame.data());
  return frame;
}

}  // namespace arv::sim
