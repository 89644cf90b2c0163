// Conversions from payload bytes to engine values.
#include "decoding/engine_values.h"

#include <cmath>

#include "acquisition/data_frame.h"
#include "protocol/payload_fields.h"
#include "protocol/status_bits.h"

namespace arv {
namespace {

using namespace field;
using namespace scale;

// RPM = K / reference period, by cylinder code; results not above the floor are noise.
struct RpmConstant {
  // `cylinders` is matched against the cylinder code, `k` is divided by the period, and a quotient
  // at or below `floor` reads as 0.
  int cylinders;
  int k;
  int floor;
};
// Each k is 7864320 divided by the cylinder count, fraction dropped. Each floor is the speed that
// a period of 65535 gives, such as 1966080 / 65535 = 30 for four cylinders, so the longest period
// a 16-bit word can hold reads as a stopped engine.
constexpr RpmConstant kRpmConstants[] = {
    {4, 0x1E0000, 30}, {5, 0x180000, 24}, {6, 0x140000, 20}, {7, 0x112492, 17}, {8, 0xF0000, 15},
};
constexpr int kRpmLimit = 9999;

// For eight cylinders a period of 1000 gives 983040 / 1000 = 983 RPM, while a period of 98 gives
// 10030, which is over the limit and reads as 0. A zero period is caught before the division, and
// a cylinder code missing from the table also gives 0.
int rpmFromPeriod(int period, int cylinderCode) {
  if (period == 0) return 0;
  for (const RpmConstant& c : kRpmConstants) {
    if (c.cylinders != cylinderCode) continue;
    int rpm = c.k / period;
    if (rpm <= c.floor || rpm >= kRpmLimit) return 0;
    return rpm;
  }
  return 0;
}

// The bytes cover rising speed ranges, and 255 in one hands over to the next. With A at 0, C
// counts 12.5 RPM steps (64 gives 800); otherwise A does so from 400 up (100 gives 1650). With A
// at 255, B counts in steps of 25 (160 gives 4000). With B at 255 too, D takes over in steps of
// 31.25 (208 gives 6500), but only from code level 2; below that the result stays at 6375.
int rpmFromBytes(const uint8_t* p, const EcmConfig& ecm) {
  const int a = p[kRpmByteA], b = p[kRpmByteB], c = p[kRpmByteC];
  if (a == 0) return static_cast<int>(c * 12.5);
  if (a != 255) return static_cast<int>(a * 12.5 + 400);
  if (b == 255 && ecm.ecmCodeLevel >= 2) return static_cast<int>(p[kRpmByteD] * 31.25);
  return b * 25;
}

double temperatureC(int code) { return code * kCelsiusPerCode - kTemperatureOffset; }
double temperatureF(int code) { return code * kFahrenheitPerCode - kTemperatureOffset; }

}  // namespace

// A zero in byte C selects the reference period instead of the speed bytes. Hence rpmFromBytes is
// entered only with C above 0, and its lowest result is 12.
int engineRpm(const uint8_t* payload, const EcmConfig& ecm) {
  if (payload[kRpmByteC] == 0) {
    return rpmFromPeriod(payloadWord(payload, kReferencePeriod), ecm.cylinderCode);
  }
  return rpmFromBytes(payload, ecm);
}

// Only the value 1 converts to kilometres; with any other setting the byte is returned unchanged
// as miles per hour.
double vehicleSpeed(const uint8_t* payload, const DecodeUnits& units) {
  const int x = payload[kVehicleSpeed];
  return units.kphOrMph == 1 ? x * kKmPerMile : x;
}

// The sensor type chosen in ecmConfigFrom picks both slope and offset, so the same count means a
// different pressure on each sensor. The default branch is the one-bar sensor.
double mapKpa(const uint8_t* payload, const EcmConfig& ecm) {
  const int x = payload[kMap];
  switch (ecm.mapSensorBars) {
    case 2:
      return x * kTwoBarKpaPerCount + kTwoBarOffsetKpa;
    case 3:
      return x * kThreeBarKpaPerCount + kThreeBarOffsetKpa;
    default:
      return x * kOneBarKpaPerCount + kOneBarOffsetKpa;
  }
}

// This is a separate payload byte with a scale of its own, so it does not depend on the sensor
// type as mapKpa does.
double mapDisplayKpa(const uint8_t* payload) {
  return payload[kMapDisplay] * kKpaPerCount + kMapDisplayOffsetKpa;
}

// No offset is added, so a count of 0 is zero boost. With a one-bar sensor the byte is ignored and
// the result is 0.
double boostPsi(const uint8_t* payload, const EcmConfig& ecm) {
  const int x = payload[kBoost];
  switch (ecm.mapSensorBars) {
    case 2:
      return x * kTwoBarBoostKpaPerCount * kPsiPerKpa;
    case 3:
      return x * kThreeBarKpaPerCount * kPsiPerKpa;
    default:
      return 0;
  }
}

// Barometric pressure uses the one-bar scale whichever MAP sensor is fitted.
double baroKpa(const uint8_t* payload) {
  return payload[kBaro] * kOneBarKpaPerCount + kOneBarOffsetKpa;
}
double vacuum(const uint8_t* payload) { return kVacuumFromKpa - payload[kVacuum] * kKpaPerCount; }
double dMapKpa(const uint8_t* payload) { return payload[kDeltaMap] * kKpaPerCount; }
double vePercent(const uint8_t* payload) { return payload[kVe] * kPercentPerCount; }
double tpsPercent(const uint8_t* payload) { return payload[kThrottle] * kPercentPerCount; }

double dTpsPercent(const uint8_t* payload) {
  const int t = payload[kThrottle], r = payload[kThrottleReference];
  // Only an opening beyond the reference counts: a throttle of 100 against a reference of 60 gives
  // 40 counts in percent, while a throttle at or below its reference gives 0.
  return r < t ? (t - r) * kPercentPerCount : 0;
}

// The coolant, intake air and intercooler readings all pass through here, so they share one scale.
// Any setting other than 1 means Fahrenheit.
double temperatureFromCode(int code, const DecodeUnits& units) {
  return units.temperScale == 1 ? temperatureC(code) : temperatureF(code);
}
double coolantTemp(const uint8_t* payload, const DecodeUnits& units) {
  return temperatureFromCode(payload[kCoolantTemp], units);
}
double intakeAirTemp(const uint8_t* payload, const DecodeUnits& units) {
  return temperatureFromCode(payload[kIntakeAirTemp], units);
}
double intercoolerTemp(const uint8_t* payload, const DecodeUnits& units) {
  return temperatureFromCode(payload[kIntercoolerTemp], units);
}
// These two work on degrees, not on sensor codes, and undo each other apart from floating-point
// rounding.
double celsiusToFahrenheit(double c) { return c * 1.8 + 32; }
double fahrenheitToCelsius(double f) { return (f - 32) / 1.8; }

double o2Millivolts(const uint8_t* payload) { return payload[kO2] * kO2MvPerCount; }
double sparkAdvanceDeg(const uint8_t* payload) {
  return payload[kSparkAdvance] * kSparkDegPerCount;
}
double retardDeg(const uint8_t* payload) { return payload[kRetard] * kRetardDegPerCount; }
int knockCount(const uint8_t* payload) { return payloadWord(payload, kKnockCount); }

// Word and single-byte fields share this scale, so the two enrichment bytes can reach at most 255
// counts.
double pulseWidthMs(int raw) { return raw * kMsPerCount; }
double scheduledPwMs(const uint8_t* payload) {
  return pulseWidthMs(payloadWord(payload, kScheduledPw));
}
double actualPwMs(const uint8_t* payload) { return pulseWidthMs(payloadWord(payload, kActualPw)); }
double accelPwMs(const uint8_t* payload) { return pulseWidthMs(payloadWord(payload, kAccelPw)); }
double tpsAeMs(const uint8_t* payload) { return pulseWidthMs(payload[kTpsAe]); }
double mapAeMs(const uint8_t* payload) { return pulseWidthMs(payload[kMapAe]); }
// The cap is for display only; decodeEngineValues stores the enrichment times uncapped.
double enrichmentShown(double ms) { return ms > 99.9 ? 99.9 : ms; }

namespace {

// The duty cycle at an engine speed already decoded from the frame.
double dutyCycleAt(const uint8_t* payload, const EcmConfig& ecm, int rpm) {
  // The result is the pulse as a percentage of the time between two firings, so each branch below
  // has to set both numbers.
  double pulseMs;
  double periodMs;
  if (payload[14] & 0x10) {
    // Asynchronous injection fires on a fixed 12.5 ms clock.
    pulseMs = actualPwMs(payload);
    // A pulse of 2.5 ms therefore gives 20 %, and engine speed plays no part.
    periodMs = 12.5;
  } else {
    pulseMs = scheduledPwMs(payload);
    if (rpm == 0) return 0;  // the period is unbounded
    // At 3000 RPM a revolution takes 0.02 s; the examples below start from that.
    const double revolutionS = 60.0 / rpm;
    if (payload[kEcmConfig] & 0x10) {
      // Multi-port injection is counted as one firing per revolution, 20 ms at 3000 RPM. Bit 7 of
      // the code level byte doubles that to 40 ms, so a 10 ms pulse drops from 50 % to 25 %. The
      // raw byte is read because EcmConfig keeps only its low nibble.
      periodMs = revolutionS * 1000;
      if (payload[kEcmCodeLevel] & 0x80) periodMs *= 2;
    } else {
      // A cylinder code of 0 would make the divisor below zero.
      if (ecm.cylinderCode <= 0) return 0;
      // One firing is counted per four cylinders and revolution: eight cylinders at 3000 RPM give
      // 0.02 / 2 * 1000 = 10 ms. Dividing by 4.0 keeps the fraction for five, six or seven
      // cylinders.
      periodMs = revolutionS / (ecm.cylinderCode / 4.0) * 1000;
    }
  }
  const double dc = pulseMs / periodMs * 100;
  // A pulse longer than its period gives more than 100 %, which is kept up to 255.
  return dc >= 255 ? 255 : dc;
}

}  // namespace

// This decodes the engine speed itself for callers with only a payload; decodeEngineValues passes
// in the speed it already has, with the same result.
double dutyCycle(const uint8_t* payload, const EcmConfig& ecm) {
  return dutyCycleAt(payload, ecm, engineRpm(payload, ecm));
}

double commandedAfr(const uint8_t* payload) { return payload[kCommandedAfr] / kTenthsPerCount; }
int integrator(const uint8_t* payload) { return payload[kIntegrator]; }
int blockLearn(const uint8_t* payload) { return payload[kBlockLearn]; }
// The top bit of the following byte rounds the constant up: 61 followed by 0x80 gives 62. The
// result can reach 256, so it no longer fits a byte.
int basePulseConstant(const uint8_t* payload) {
  return payload[kBasePulseConstant] + ((payload[kBasePulseConstant + 1] & 0x80) ? 1 : 0);
}
int iacSteps(const uint8_t* payload) { return payload[kIacSteps]; }
int airflowCount(const uint8_t* payload) { return payload[kAirflowCount]; }
double ignitionVolts(const uint8_t* payload) { return payload[kIgnitionVolts] / kTenthsPerCount; }
double pumpVolts(const uint8_t* payload) { return payload[kPumpVolts] / kTenthsPerCount; }
int closedLoopState(const uint8_t* payload) { return payload[kClosedLoopState]; }
// States above 2 are shown as 2, while the decoded record keeps the raw state.
int closedLoopShown(int state) { return state > 2 ? 2 : state; }

int runtimeSeconds(const uint8_t* payload) { return payloadWord(payload, kRuntime); }

// 3725 seconds split into 1 hour, 2 minutes and 5 seconds.
RunTime splitRuntime(int seconds) { return {seconds / 3600, (seconds % 3600) / 60, seconds % 60}; }

int gearNumber(const uint8_t* payload) { return payload[kGearNumber]; }
// Every gear above 8 becomes 9, which keeps the result a single digit and a valid index into the
// digit table of gearText.
int gearNumberShown(int gear) { return gear > 8 ? 9 : gear; }

GearShown gearShown(const uint8_t* payload, int transType) {
  using enum GearShown::Kind;
  // Only a transmission type of 1 is shown with letters; any other shows the gear number.
  if (transType != 1) return {Number, gearNumberShown(gearNumber(payload))};
  // This test comes first, so park/neutral wins whatever the drive bit of the other status byte
  // says.
  if (payload[kGearStatus] & 0x10) return {ParkNeutral, 0};
  return {(payload[kTransmissionStatus] & 0x20) ? Drive : Overdrive, 0};
}

const char* gearLettersOf(const GearShown& gear, const GearLetters& letters) {
  switch (gear.kind) {
    case GearShown::Kind::ParkNeutral:
      return letters.parkNeutral;
    case GearShown::Kind::Drive:
      return letters.drive;
    case GearShown::Kind::Overdrive:
      return letters.overdrive;
    case GearShown::Kind::Number:
      break;
  }
  // Null tells the caller that no letters apply and that `gear.number` is to be shown instead.
  return nullptr;
}

// The text returned is a string literal, so the pointer stays valid after the call and nobody has
// to free it.
const char* gearText(const uint8_t* payload, const DecodeUnits& units) {
  static constexpr const char* kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  const GearShown gear = gearShown(payload, units.transType);
  const char* letters = gearLettersOf(gear, {"P/N", "D", "OD"});
  return letters != nullptr ? letters : kDigits[gear.number];
}

int pulsesPerMile(const uint8_t* payload, const EcmConfig& ecm) {
  const int word = payloadWord(payload, kPulseRateWord);
  // A zero constant would divide by zero; such a frame gets the fixed rate of older ECMs.
  if (ecm.ecmCodeLevel <= 1 || word == 0) return 2002;
  // A word of 460 gives 920920 / 460 = 2002, the same as the fixed rate, and 230 gives 4004.
  return static_cast<int>(std::lround(920920.0 / word));
}

EngineValues decodeEngineValues(const uint8_t* p, const DecodeUnits& units) {
  static_assert(kStatusBitCount <= 32, "status bits must fit EngineValues::statusBits");
  // The configuration comes first because the engine speed, pressures, duty cycle and pulse rate
  // depend on it. Speed and runtime are held in locals because each is used twice below.
  const EcmConfig ecm = ecmConfigFrom(p);
  const int rpm = engineRpm(p, ecm);
  const int runtime = runtimeSeconds(p);
  uint32_t statusBits = 0;
  for (int n = 0; n < kStatusBitCount; ++n) {
    // Bit n of the result stands for entry n of kStatusBits, so reordering that table changes what
    // each stored bit means. The cast comes before the shift so that bit 31 is shifted as an
    // unsigned value.
    statusBits |= static_cast<uint32_t>(statusBitSet(p, kStatusBits[n])) << n;
  }
  // Every member named, in their order: the record is built in place, not cleared first.
  return EngineValues{.ecm = ecm,
                      .rpm = rpm,
                      .vehicleSpeed = vehicleSpeed(p, units),
                      .map = mapKpa(p, ecm),
                      .mapDisplay = mapDisplayKpa(p),
                      .psi = boostPsi(p, ecm),
                      .bro = baroKpa(p),
                      .vac = vacuum(p),
                      .dMap = dMapKpa(p),
                      .ve = vePercent(p),
                      .tps = tpsPercent(p),
                      .dTps = dTpsPercent(p),
                      .cts = coolantTemp(p, units),
                      .iat = intakeAirTemp(p, units),
                      .ic = intercoolerTemp(p, units),
                      .o2 = o2Millivolts(p),
                      .sa = sparkAdvanceDeg(p),
                      .rt = retardDeg(p),
                      .knkCt = knockCount(p),
                      .sPw = scheduledPwMs(p),
                      .aPw = actualPwMs(p),
                      .aePw = accelPwMs(p),
                      .tpsAe = tpsAeMs(p),
                      .mapAe = mapAeMs(p),
                      .dc = dutyCycleAt(p, ecm, rpm),
                      .afr = commandedAfr(p),
                      .integrator = integrator(p),
                      .blm = blockLearn(p),
                      .bpc = basePulseConstant(p),
                      .iac = iacSteps(p),
                      .gs = airflowCount(p),
                      .ign = ignitionVolts(p),
                      .pmp = pumpVolts(p),
                      .closedLoop = closedLoopState(p),
                      .runtime = runtime,
                      .runtimeClock = splitRuntime(runtime),
                      .gearNumber = gearNumber(p),
                      .shownGear = gearShown(p, units.transType),
                      .gear = gearText(p, units),
                      .pulsesPerMile = pulsesPerMile(p, ecm),
                      .statusBits = statusBits,
                      .rpmCount = p[kRpmByteB],
                      .highRpmCount = p[kRpmByteD],
                      .boostCount = p[kBoost],
                      .coolantCode = p[kCoolantTemp],
                      .intakeAirCode = p[kIntakeAirTemp],
                      .vssCount = p[kVssCount],
                      .fuelCount = p[kFuelCounter],
                      .flowConstant = p[kFlowConstant],
                      .statusWord16 = payloadWord(p, kStatusWord16),
                      .flashEdition = (p[kBankInfo] & 0x80) != 0,
                      .bank = p[kBankInfo] & 0x07,
                      .mapSensorCount = p[kMap],
                      .throttleSensorCount = p[kTpsCount],
                      .coolantSensorCount = p[kCtsCount],
                      .intakeSensorCount = p[kIatCount],
                      .o2Count = p[kO2]};
}

}  // namespace arv
