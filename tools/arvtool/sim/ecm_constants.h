// The fixed identity of the simulated ECM and the constants its payload carries, so that tests
// can check the decoded values against the model.
#pragma once

#include <cstdint>

namespace arv::sim {

constexpr int kFramesPerSecond = 17;

constexpr uint16_t kPromId = 6215;
// Payload byte 204: 8 cylinders, multi-port injection, 1-bar MAP sensor.
constexpr uint8_t kEcmConfiguration = 0x18;
// Payload byte 54: code level 2 (enables byte 243 and the VSS pulse constant).
constexpr uint8_t kEcmInformation = 0x02;
// RPM = kReferencePeriodConstant / period for 8 cylinders.
constexpr int kReferencePeriodConstant = 983040;

// Payload bytes 127-128; 920920 / 230 gives exactly 4004 pulses per mile.
constexpr uint16_t kVssPulseConstant = 230;
constexpr int kPulsesPerMile = 920920 / kVssPulseConstant;

// Payload byte 249; the trip computer's gallons = counts * 0.00390630961 * 100 / 14400.
constexpr uint8_t kFlowConstant = 100;
constexpr double kFuelCountsPerGallon = 14400.0 / (0.00390630961 * kFlowConstant);

// Above this engine speed the fuel counter (byte 241) falls behind the fuel flow: it advances by
// only kFuelCounterFullRateRpm / rpm of the fuel's counts, which the trip computer scales back
// with its high-RPM threshold (2400 rpm for 8 cylinders).
constexpr double kFuelCounterFullRateRpm = 2400.0;

// Payload bytes 106-107 (base pulse constant 90, kept constant so fuel counts are unweighted).
constexpr uint8_t kBasePulseHigh = 90;
constexpr uint8_t kBasePulseLow = 0x40;

// The knock counter (payload bytes 115-116) rises by kKnockCountsPerEvent per knock event and
// wraps at 65535, i.e. it runs modulo 65535 the way the knock map reads it; it starts near the
// wrap so that short runs cross it.
constexpr int kKnockCountsPerEvent = 63;
constexpr uint32_t kKnockCounterModulus = 65535;
constexpr uint16_t kKnockCounterStart = 64200;

// Knock occurs only with power enrichment on, at an engine speed (as the payload's RPM fields
// decode) from minRpm to maxRpm inclusive and a MAP (payload byte 38, x * 0.3125 + 20 kPa) of at
// least minMapKpa. Spark retard (byte 119) decays over the frames after the last knock.
struct KnockRegion {
  int minRpm;
  int maxRpm;
  double minMapKpa;
};
constexpr KnockRegion kKnockRegion{3000, 4500, 90.0};

}  // namespace arv::sim
