// Engine speed, manifold pressure, torque and vehicle motion of the engine model.
#include "sim/engine_physics.h"

#include <algorithm>

namespace arv::sim {
namespace {

// Advances the simulated engine and car by one frame. stepEngineAndCar turns throttle and idle air
// into an intake area, then derives engine speed, manifold pressure, road speed and airflow in
// that order, so later stages read what earlier ones have just stored in VehicleState. Engine
// speed in gear uses the road speed left by the previous frame, which closes the loop through the
// clutch. stepTemperatures works apart from this and reads the running flag and road speed. The VE
// functions give the table value and its error, whose product is the true filling.
constexpr double kGearRatios[] = {0.0, 2.95, 1.94, 1.34, 1.00, 0.73};
constexpr double kFinalDrive = 3.42;
constexpr double kTyreRadiusM = 0.33;
// Engine-side revolutions per minute for 1 m/s before gearing, about 28.9. In fourth gear at 20
// m/s that makes 20 * 28.9 * 1.00 * 3.42, or roughly 1980 rpm.
constexpr double kRpmPerWheelMs = 60.0 / (2.0 * 3.14159265358979 * kTyreRadiusM);
constexpr double kMassKg = 1600.0;
constexpr double kDriveline = 0.9;
constexpr double kTractionN = 7800.0;
constexpr double kBrakeN = 9000.0;
constexpr double kCrankRpm = 200.0;
constexpr double kStallRpm = 500.0;

double clamp(double v, double lo, double hi) { return std::min(std::max(v, lo), hi); }

// Lag of a value toward a target with time constant tau.
double lag(double value, double target, double dt, double tau) {
  // The step is capped at the whole distance, so a frame longer than tau lands on the target and
  // does not overshoot it.
  return value + (target - value) * std::min(1.0, dt / tau);
}

// Effective intake area, normalised: the idle air bypass plus the throttle plate.
double intakeArea(double tpsPct, double iacSteps) {
  double t = tpsPct / 100.0;
  // The throttle term is quadratic: 10 % adds 0.08 and 100 % adds 8. With the throttle closed and
  // 90 idle steps the area is 0.066, for which freeRpm gives 1092.
  return 0.012 + iacSteps * 0.0006 + 8.0 * t * t;
}

double steadyMapKpa(double area, double rpm, double baroKpa) {
  double demand = rpm / 6000.0 * 0.5;
  // At zero rpm the demand vanishes and the result is barometric pressure; the fixed part of the
  // intake area keeps the divisor above zero.
  return baroKpa * area / (area + demand);
}

// Engine speed the engine settles at unloaded, for an intake area.
double freeRpm(double area) { return std::min(300.0 + area * 12000.0, 6200.0); }

double torqueShape(double rpm) {
  double u = (rpm - 3800.0) / 3000.0;
  return 1.0 - 0.25 * u * u;
}

double engineTorqueNm(double rpm, double mapKpa, bool firing) {
  double friction = 18.0 + rpm * 0.006;
  if (!firing) return -(friction + 30.0);
  // At 3800 rpm and 100 kPa both factors are 1, leaving 560 - 40.8 = 519.2 Nm after friction.
  return 560.0 * clamp((mapKpa - 18.0) / 82.0, 0.0, 1.1) * torqueShape(rpm) - friction;
}

// Engine speed, and whether the clutch is (still) engaged: it slips while pulling away until the
// wheels catch up with the engine, and is let out again before the engine would stall.
double engineRpm(VehicleState& car, double idleTargetRpm, double area, double dt,
                 double slipLimitRpm) {
  // Done before the cranking and stopped cases return, so neutral drops the clutch in those states
  // too.
  if (car.gear == 0) car.clutchEngaged = false;
  if (car.cranking) return lag(car.rpm, kCrankRpm, dt, 0.15);
  if (!car.running) return lag(car.rpm, 0.0, dt, 0.1);
  double free = freeRpm(area);
  if (car.gear == 0) return lag(car.rpm, free, dt, free > car.rpm ? 0.25 : 0.4);
  double wheels = wheelRpm(car.speedMs, car.gear);
  if (car.clutchEngaged && wheels < kStallRpm) car.clutchEngaged = false;
  if (!car.clutchEngaged && wheels >= car.rpm - 50.0) car.clutchEngaged = true;
  if (car.clutchEngaged) return wheels;
  // While slipping, the engine aims for its free speed held between idle target and slip limit;
  // should the two cross, the slip limit wins.
  return lag(car.rpm, clamp(free, idleTargetRpm, slipLimitRpm), dt, 0.2);
}

double driveForceN(const EngineState& s) {
  const VehicleState& car = s.car;
  if (car.gear == 0 || !(car.running || car.cranking)) return 0.0;
  bool firing = car.running && !s.ecm.dfco;
  double torque = engineTorqueNm(car.rpm, car.mapKpa, firing);
  double force = torque * gearRatio(car.gear) * kFinalDrive * kDriveline / kTyreRadiusM;
  // Only the pulling side is limited by traction. Negative torque, as in fuel cut or cranking in
  // gear, passes through as engine braking.
  return std::min(force, kTractionN);
}

}  // namespace

// The range check guards the table index; neutral and unknown gears give 0, which also makes
// wheelRpm 0.
double gearRatio(int gear) { return gear >= 1 && gear <= 5 ? kGearRatios[gear] : 0.0; }

double wheelRpm(double speedMs, int gear) {
  return speedMs * kRpmPerWheelMs * gearRatio(gear) * kFinalDrive;
}

double ecmVePct(double rpm, double mapKpa) {
  double u = clamp((rpm - 3800.0) / 3400.0, -1.0, 1.0);
  double rpmShape = 1.0 - u * u;
  return 45.0 + 36.0 * rpmShape * (0.7 + 0.3 * clamp(mapKpa, 15.0, 105.0) / 100.0) + 4.0;
}

double veTableError(double rpm, double mapKpa) {
  double u = clamp((rpm - 3000.0) / 3000.0, -1.0, 1.0);
  double v = clamp((mapKpa - 60.0) / 40.0, -1.0, 1.0);
  // The cubic reaches +-1 with zero slope at u = +-1, so it meets the clamped range without a
  // kink.
  return 0.045 * (1.5 * u - 0.5 * u * u * u) + 0.02 * v;
}

double veErrorFor(const EngineState& s, double rpm, double mapKpa) {
  if (!s.veError) return veTableError(rpm, mapKpa);
  const VeErrorRegion& r = *s.veError;
  const bool inside =
      rpm >= r.minRpm && rpm <= r.maxRpm && mapKpa >= r.minMapKpa && mapKpa <= r.maxMapKpa;
  return inside ? r.factor - 1.0 : 0.0;
}

double airPerCylinderGrams(double mapKpa, double intakeC, double vePct) {
  constexpr double kCylinderLitres = 5.7 / kCylinders;
  // Ideal gas law with 0.287 kJ/(kg K): kPa over that and kelvin gives grams per litre. 100 kPa at
  // 25 C is about 1.17 g/l, so a 0.7125 l cylinder at 85 % VE takes about 0.71 g.
  double densityGramsPerLitre = mapKpa / (0.287 * (intakeC + 273.15));
  return kCylinderLitres * densityGramsPerLitre * vePct / 100.0;
}

void stepEngineAndCar(EngineState& s, double dt, double slipLimitRpm, double noiseRpm,
                      double noiseKpa) {
  VehicleState& car = s.car;
  double area = intakeArea(car.tpsPct, s.ecm.iacSteps);
  double rpm = engineRpm(car, s.ecm.idleTargetRpm, area, dt, slipLimitRpm);
  car.rpm = std::max(0.0, rpm + (car.running ? noiseRpm : 0.0));

  double mapTarget = car.baroKpa;
  if (car.running || car.cranking) mapTarget = steadyMapKpa(area, car.rpm, car.baroKpa);
  // Saved before the update, because the payload encoder reports the pressure rise between the two
  // values.
  car.prevMapKpa = car.mapKpa;
  car.mapKpa = clamp(lag(car.mapKpa, mapTarget, dt, 0.08) + noiseKpa, 10.0, car.baroKpa);

  double v = car.speedMs;
  double drag = v > 0.0 ? 0.378 * v * v + 188.0 : 0.0;
  double accel = (driveForceN(s) - drag - car.brake * kBrakeN) / kMassKg;
  // The floor at zero keeps the brake force, which does not depend on speed, from pushing a
  // stopped car backwards.
  car.speedMs = std::max(0.0, v + accel * dt);
  car.distanceM += (v + car.speedMs) * 0.5 * dt;

  double trueVe = ecmVePct(car.rpm, car.mapKpa) * (1.0 + veErrorFor(s, car.rpm, car.mapKpa));
  double airPerCylinder = airPerCylinderGrams(car.mapKpa, car.intakeC, trueVe);
  // A four-stroke cylinder fills once in two revolutions, hence rpm / 120 cycles per second.
  car.airGramsPerSecond = car.running ? airPerCylinder * kCylinders * car.rpm / 120.0 : 0.0;
}

void stepTemperatures(VehicleState& car, double dt) {
  if (car.coolantC >= 92.0) car.fan = true;
  if (car.coolantC <= 88.0) car.fan = false;
  // The targets lie outside the 88 to 92 band on either side, so a running engine keeps crossing
  // it and the fan cycles.
  double target = car.running ? (car.fan ? 86.0 : 95.0) : 20.0;
  car.coolantC = lag(car.coolantC, target, dt, car.running ? 30.0 : 600.0);
  double mph = car.speedMs * 3600.0 / kMetresPerMile;
  // Heat soak fades with speed: 40 C at standstill, 32.5 C at 10 mph, approaching 25 C.
  double soak = car.running ? 25.0 + 15.0 / (1.0 + mph / 10.0) : 25.0;
  car.intakeC = lag(car.intakeC, soak, dt, 40.0);
}

}  // namespace arv::sim
