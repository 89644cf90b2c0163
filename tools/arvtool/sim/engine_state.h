// The plain records of the engine model: the car and engine as physics sees them, and the ECM's
// own state (modes, fuel, spark, learning, counters) from which the payload is encoded.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

namespace arv::sim {

enum class Phase : uint8_t { Crank, Idle, TipIn, Wot, Cruise, Decel };
enum class Scenario : uint8_t { Drive, Idle, Wot };
// Which payload fields carry the engine speed: the reference period (byte 31 = 0) or the byte
// fields 27, 28, 31 and 243.
enum class RpmPath : uint8_t { ReferencePeriod, ByteFields };

// What the driver does this frame.
struct DriverInput {
  double throttlePct = 0;  // pedal, 0..100
  double brake = 0;        // 0..1 of full braking force
  bool keyOn = true;
  bool crank = false;  // starter engaged
};

struct VehicleState {
  double timeS = 0;  // since key-on, time of the current frame
  bool running = false;
  bool cranking = false;
  double crankSeconds = 0;
  int64_t runFrames = 0;  // frames since the engine fired; RUNTIME counts their whole seconds
  double runSeconds = 0;
  double rpm = 0;
  double tpsPct = 0;  // throttle plate
  double prevTpsPct = 0;
  double brake = 0;
  int gear = 0;                // 0 neutral, 1..5
  bool clutchEngaged = false;  // false while pulling away with the clutch slipping
  double speedMs = 0;
  double distanceM = 0;
  double mapKpa = 99.0;
  double prevMapKpa = 99.0;
  double baroKpa = 99.0;
  double coolantC = 20;
  double intakeC = 25;
  bool fan = false;
  double airGramsPerSecond = 0;  // true airflow
};

// Block-learn cells: 4 RPM bands x 4 MAP bands.
constexpr int kBlmCells = 16;

struct EcmState {
  double iacSteps = 90;
  double idleIacSteps = 90;  // where the idle control last held the engine
  double idleTargetRpm = 1100;
  double sparkDeg = 10;
  double retardDeg = 0;
  double veEcmPct = 50;  // the ECM's VE table value at the operating point
  double afrCommanded = 14.7;
  double afrActual = 14.7;             // in the exhaust
  double afrWideband = 20;             // the wideband's lagged reading
  std::array<double, 4> afrHistory{};  // exhaust AFR of the last frames, for the O2 delay
  double o2mV = 450;
  double integrator = 128;
  double integratorSum = 0;  // over the current block-learn interval
  int integratorFrames = 0;
  std::array<int, kBlmCells> blm{};
  int blmCell = 0;
  bool closedLoop = false;
  bool blmLearn = false;
  int loopState = 0;  // byte 162: 0 not ready, 1 open loop, 2 closed loop
  bool pe = false, ae = false, de = false, dfco = false, async = false;
  int deFrames = 0;
  double closedThrottleS = 0;  // how long the throttle has been closed, for DFCO entry
  double tpsAeMs = 0, mapAeMs = 0;
  double sPwMs = 0, aPwMs = 0;
  double ignVolts = 12.4, pumpVolts = 0;
  double fuelPressurePsi = 0;
  std::array<uint8_t, 2> tpsByteHistory{};  // TPS bytes of the last two frames
  uint16_t knockCounter = 0;
  uint8_t bankInfo = 0;
};

// Running totals of what the payload counters were fed.
struct ModelTotals {
  uint64_t frames = 0;
  uint64_t vssPulses = 0;
  uint64_t fuelCounts = 0;
  double fuelCountsExact = 0;  // before rounding down to whole counts
  uint64_t knockCounts = 0;    // sum of the knock counter's increases
  uint64_t knockEvents = 0;    // knockCounts / 63
  double fuelGrams = 0;
};

// A deliberate error of the ECM's VE table in one region: there the engine's true VE is the
// table's times factor, elsewhere the table is right. Set, it replaces the model's own small
// error everywhere, so that what VE learning should find is known exactly.
struct VeErrorRegion {
  double minRpm = 0;
  double maxRpm = 0;
  double minMapKpa = 0;
  double maxMapKpa = 0;
  double factor = 1.0;
};

struct EngineState {
  std::optional<VeErrorRegion> veError;
  VehicleState car;
  EcmState ecm;
  ModelTotals totals;
  DriverInput driver;
};

}  // namespace arv::sim
