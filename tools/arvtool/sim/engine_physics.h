// The physical side of the engine model: a 5.7 l V8 in a 1600 kg car with a five-speed manual
// gearbox. Only + - * / are used so that every platform computes the same values.
#pragma once

#include "sim/engine_state.h"

namespace arv::sim {

constexpr int kCylinders = 8;
constexpr double kInjectorFlowGramsPerMs = 0.00378;  // 30 lb/h
constexpr double kInjectorDeadTimeMs = 0.9;
constexpr double kGasolineGramsPerGallon = 2830.0;
constexpr double kMetresPerMile = 1609.344;

inline double mphOf(double speedMs) { return speedMs * 3600.0 / kMetresPerMile; }

double gearRatio(int gear);
// Engine speed that the wheels impose in GEAR at SPEEDMS.
double wheelRpm(double speedMs, int gear);

// The ECM's VE table at an operating point, in percent (about 45 to 88).
double ecmVePct(double rpm, double mapKpa);
// How far the engine's true VE lies from the ECM's table: true = table * (1 + error). Smooth,
// within about +-6.5 %; block learn settles near 128 * (1 + error).
double veTableError(double rpm, double mapKpa);
// The error in force for the state: its deliberate region when set, else veTableError.
double veErrorFor(const EngineState& s, double rpm, double mapKpa);
// Air per cylinder and cycle, in grams, for a VE in percent.
double airPerCylinderGrams(double mapKpa, double intakeC, double vePct);

// One frame of engine speed, manifold pressure and vehicle motion. slipLimitRpm is the highest
// speed the driver lets the engine reach while the clutch slips.
void stepEngineAndCar(EngineState& s, double dt, double slipLimitRpm, double noiseRpm,
                      double noiseKpa);
// Coolant warm-up with the fan's hysteresis, and intake air heat soak.
void stepTemperatures(VehicleState& car, double dt);

}  // namespace arv::sim
