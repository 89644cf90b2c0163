// Payload encoding of the engine model: each field with the inverse of the scaling the program
// decodes it with.
#include "sim/payload_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "acquisition/data_frame.h"
#include "sim/ecm_constants.h"
#include "sim/ecm_control.h"
#include "sim/engine_physics.h"

namespace arv::sim {
namespace {

// Turns one EngineState into the bytes of a payload. encodePayload clears the buffer, then four
// encoders fill in status, engine, fuel and ADC fields, so bytes they do not write stay zero.
// Scaled values mostly pass through byteOf or wordOf, which round and saturate, and put16 stores
// words high byte first. rpmFields and rpmShown are the two directions of the engine speed
// encoding, and RpmPath decides which fields the decoding follows.
constexpr double kPulseWidthPerMs = 65.536;

// Halves round upward for either sign: 2.5 becomes 3 and -2.5 becomes -2.
int roundToInt(double v) { return static_cast<int>(std::floor(v + 0.5)); }
// Clamped before the narrowing cast, so 300 is stored as 255 and does not wrap to 44.
uint8_t byteOf(double v) { return static_cast<uint8_t>(std::clamp(roundToInt(v), 0, 255)); }
uint16_t wordOf(double v) { return static_cast<uint16_t>(std::clamp(roundToInt(v), 0, 65535)); }

void put16(uint8_t* p, int offset, uint16_t value) {
  p[offset] = static_cast<uint8_t>(value >> 8);
  p[offset + 1] = static_cast<uint8_t>(value & 0xFF);
}

// An offset of 40 C in steps of 0.75 C: 20 C is stored as 80.
uint8_t temperatureByte(double c) { return byteOf((c + 40.0) / 0.75); }
// Thermistor A/D count: falls as the sensor warms.
uint8_t thermistorCount(double c) { return byteOf(255.0 * 60.0 / (c + 100.0)); }
// 2 ms becomes 131 counts. A byte saturates just under 3.9 ms, which is why longer pulses use
// pulseWord.
uint8_t pulseByte(double ms) { return byteOf(ms * kPulseWidthPerMs); }
uint16_t pulseWord(double ms) { return wordOf(ms * kPulseWidthPerMs); }
// 10-bit ADC count for a voltage: volts = x * 5 / 1023 + 0.004.
uint16_t adcCount(double volts) {
  return static_cast<uint16_t>(std::clamp(roundToInt((volts - 0.004) * 1023.0 / 5.0), 0, 1023));
}

void encodeStatus(const EngineState& s, uint8_t* p) {
  const VehicleState& car = s.car;
  const EcmState& ecm = s.ecm;
  bool idle = atIdle(s);
  p[0] = car.running ? 0x00 : 0x10;
  p[1] = car.running ? 0x80 : 0x00;
  p[2] = idle ? 0x80 : 0x00;
  p[3] = car.tpsPct < 1.5 ? 0x08 : 0x00;
  bool shiftLight = ecm.pe && car.rpm > 5400.0;
  p[5] = static_cast<uint8_t>((car.gear >= 1 && car.gear <= 4 ? 0x20 : 0) |
                              (shiftLight ? 0x10 : 0) | (car.fan ? 0x01 : 0));
  bool purge = ecm.closedLoop && car.runSeconds > 60.0 && !idle;
  // Bit 7 of byte 6 is set while fuel flows; the display shows "FuelCut" while it is clear.
  p[6] = static_cast<uint8_t>((ecm.dfco ? 0 : 0x80) | (purge ? 0x01 : 0));
  // Fuel cut shows twice, as bit 7 cleared in byte 6 and as bit 3 set here, and both follow
  // ecm.dfco.
  p[8] = ecm.dfco ? 0x08 : 0x00;
  p[11] = s.driver.keyOn && !car.running ? 0x01 : 0x00;  // bulb check until the engine runs
  p[13] = static_cast<uint8_t>((ecm.pe ? 0x80 : 0) | (ecm.ae ? 0x40 : 0) | (ecm.de ? 0x10 : 0));
  p[14] = static_cast<uint8_t>((ecm.closedLoop ? 0x80 : 0) | (ecm.async ? 0x10 : 0) |
                               (ecm.blmLearn ? 0x02 : 0));
  p[15] = car.gear == 0 ? 0x10 : 0x00;
  bool egr = ecm.closedLoop && !idle && !ecm.pe && car.mapKpa >= 35.0 && car.mapKpa <= 80.0;
  p[180] = egr ? 0x80 : 0x00;
}

void encodeEngine(const EngineState& s, RpmPath path, uint8_t* p) {
  const VehicleState& car = s.car;
  const EcmState& ecm = s.ecm;
  p[10] = byteOf(ecm.sparkDeg / 0.3515625);
  put16(p, 16, kPromId);
  RpmFields rpm = rpmFields(car.rpm, path);
  put16(p, 24, rpm.period);
  p[27] = rpm.byte27;
  p[28] = rpm.byte28;
  p[31] = rpm.byte31;
  p[243] = rpm.byte243;
  p[37] = thermistorCount(car.coolantC);
  p[38] = mapDisplayByte(car.mapKpa);
  p[44] = 0;  // no boost on a 1-bar engine
  p[45] = byteOf((car.mapKpa - 10.415) / 0.369);
  p[49] = p[38];  // vacuum = 80 - x * 0.3125 = baro - MAP
  // Only a rise is reported; falling pressure gives 0.
  p[50] = byteOf(std::max(0.0, car.mapKpa - car.prevMapKpa) / 0.3125);
  p[51] = thermistorCount(car.intakeC);
  p[52] = byteOf(mphOf(car.speedMs));
  p[54] = kEcmInformation;
  p[62] = byteOf(ecm.o2mV / 4.42);
  p[69] = byteOf(ecm.ignVolts * 10.0);
  p[70] = byteOf(ecm.pumpVolts * 10.0);
  // Models a sensor voltage of 0.48 V closed to 4.48 V fully open on a 5 V scale, so the byte runs
  // from 24 to 228 and not over its full range.
  p[72] = byteOf((0.48 + 0.04 * car.tpsPct) / 5.0 * 255.0);
  p[73] = byteOf(car.tpsPct / 0.390625);
  p[75] = ecm.tpsByteHistory[1];
  p[119] = byteOf(ecm.retardDeg / 0.17578125);
  p[125] = temperatureByte(car.intakeC);
  p[126] = temperatureByte(car.intakeC);
  p[187] = static_cast<uint8_t>(car.gear);
  p[204] = kEcmConfiguration;
  p[227] = temperatureByte(car.coolantC);
  const auto wholeSeconds = car.runFrames / kFramesPerSecond;  // the ECM counts whole seconds
  // Run time reads 0 unless the engine runs, and saturates at 65535 seconds.
  put16(p, 235, car.running ? wordOf(static_cast<double>(wholeSeconds)) : 0);
  p[240] = byteOf(car.airGramsPerSecond);
  p[253] = byteOf(ecm.iacSteps);
  p[254] = byteOf((car.baroKpa - 10.415) / 0.369);
  p[256] = ecm.bankInfo;
}

void encodeFuel(const EngineState& s, uint8_t* p) {
  const EcmState& ecm = s.ecm;
  p[106] = kBasePulseHigh;
  p[107] = kBasePulseLow;
  put16(p, 115, ecm.knockCounter);
  put16(p, 127, kVssPulseConstant);
  put16(p, 138, pulseWord(ecm.aPwMs));
  p[153] = pulseByte(ecm.mapAeMs);
  p[154] = pulseByte(ecm.tpsAeMs);
  p[162] = static_cast<uint8_t>(ecm.loopState);
  // blmCell indexes the array unchecked, so it has to stay within 0 to 15.
  p[163] = byteOf(ecm.blm[ecm.blmCell]);
  p[164] = byteOf(ecm.integrator);
  p[165] = byteOf(ecm.afrCommanded * 10.0);
  // Only the low eight bits are sent, so the counter wraps: after 260 pulses it reads 4, and a
  // reader has to take differences modulo 256.
  p[166] = static_cast<uint8_t>(s.totals.vssPulses & 0xFF);
  put16(p, 167, pulseWord(ecm.sPwMs));
  p[169] = byteOf(ecm.veEcmPct / 0.390625);
  p[241] = static_cast<uint8_t>(s.totals.fuelCounts & 0xFF);
  p[249] = kFlowConstant;
  // The sum is rounded once, so it can differ by a count from bytes 153 and 154 added together; as
  // a word it also holds sums too long for a byte.
  put16(p, 250, pulseWord(ecm.tpsAeMs + ecm.mapAeMs));
}

// AD0: TT-1 wideband, 0 V = 10:1 to 5 V = 20:1. AD1: 1-5 V fuel-pressure sender, 0-100 psi.
// AD2..AD7 are not connected.
void encodeAdc(const EngineState& s, uint8_t* p) {
  double afr = std::clamp(s.ecm.afrWideband, 10.0, 20.0);
  // Two ratio units per volt: 14.7 becomes 2.35 V and a count of 480.
  put16(p, 257, adcCount((afr - 10.0) / 2.0));
  // The sender's 4 V span covers 100 psi above a 1 V offset, so 45 psi becomes 2.8 V and a count
  // of 572.
  put16(p, 259, adcCount(1.0 + std::max(0.0, s.ecm.fuelPressurePsi) / 25.0));
}

}  // namespace

RpmFields rpmFields(double rpm, RpmPath path) {
  RpmFields f{};
  // Avoids dividing by a speed at or near zero; with all fields zero, rpmShown returns 0.
  if (rpm < 10.0) return f;
  f.period = wordOf(kReferencePeriodConstant / rpm);
  f.byte28 = byteOf(rpm / 25.0);
  f.byte243 = byteOf(rpm / 31.25);
  if (rpm < 412.5) {
    f.byte27 = 0;
  } else if (rpm < 3581.25) {
    // Values 1 to 254 cover 412.5 to 3575 rpm in steps of 12.5. 0 and 255 are kept as markers for
    // speeds below and above, which rpmShown tests to choose another field.
    f.byte27 = static_cast<uint8_t>(std::clamp(roundToInt((rpm - 400.0) / 12.5), 1, 254));
  } else {
    f.byte27 = 255;
  }
  // byte31 stays 0 on the reference period path, since 0 is what selects the period when decoding.
  // On the byte path it is therefore held to at least 1.
  if (path == RpmPath::ByteFields)
    f.byte31 = static_cast<uint8_t>(std::clamp(roundToInt(rpm / 12.5), 1, 255));
  return f;
}

int rpmShown(const RpmFields& f) {
  if (f.byte31 == 0) {
    if (f.period == 0) return 0;
    int rpm = kReferencePeriodConstant / f.period;
    // Speeds outside 16 to 9998 rpm are shown as 0.
    return rpm <= 15 || rpm >= 9999 ? 0 : rpm;
  }
  // The fields are tried from low to high speed: 300 rpm decodes from byte31 = 24, and 2000 rpm
  // from byte27 = 128.
  if (f.byte27 == 0) return static_cast<int>(f.byte31 * 12.5);
  if (f.byte27 != 255) return static_cast<int>(f.byte27 * 12.5 + 400.0);
  // byte28 is full at 6375 rpm, so from there the coarser byte243 takes over: 6400 rpm is stored
  // as 205 and shown as 6406. Below that, 5000 rpm comes from byte28 = 200.
  if (f.byte28 == 255) return static_cast<int>(f.byte243 * 31.25);
  return f.byte28 * 25;
}

// Pressures under 20 kPa are stored as 0. 99 kPa becomes 253, which mapDisplayKpa turns back into
// 99.0625.
uint8_t mapDisplayByte(double mapKpa) { return byteOf((mapKpa - 20.0) / 0.3125); }
double mapDisplayKpa(uint8_t byte) { return byte * 0.3125 + 20.0; }

void encodePayload(const EngineState& s, RpmPath path, uint8_t* payload) {
  // Has to come first, as it would wipe fields already encoded; the buffer must hold kPayloadSize
  // bytes.
  std::memset(payload, 0, kPayloadSize);
  encodeStatus(s, payload);
  encodeEngine(s, path, payload);
  encodeFuel(s, payload);
  encodeAdc(s, payload);
}

}  // namespace arv::sim
