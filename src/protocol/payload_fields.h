// The decoding vocabulary: the payload byte offsets the conversions read and their scale
// factors, each named once. Every reader of a field (decoding, displays, statistics, learning)
// takes the offset and the scale from here.
#pragma once

#include "protocol/frame_layout.h"

namespace arv {

// Byte offsets in the 273-byte payload; a 16-bit field starts at its high byte.
namespace field {
constexpr int kTransmissionStatus = 5;  // bit 5: gear D (clear: OD)
constexpr int kSparkAdvance = 10;
constexpr int kGearStatus = 15;  // bit 4: gear P/N
constexpr int kStatusWord16 = 16;
// Three sets of malfunction flags, three bytes each with the same layout.
constexpr int kMalfunctionFlagsA = 18;
constexpr int kMalfunctionFlagsB = 21;
constexpr int kMalfunctionFlagsC = 224;
constexpr int kReferencePeriod = 24;  // 16 bits
constexpr int kRpmByteA = 27;
constexpr int kRpmByteB = 28;
constexpr int kRpmByteC = 31;
constexpr int kCtsCount = 37;  // coolant sensor A/D count
constexpr int kMapDisplay = 38;
constexpr int kBoost = 44;
constexpr int kMap = 45;
constexpr int kVacuum = 49;
constexpr int kDeltaMap = 50;
constexpr int kIatCount = 51;  // intake air sensor A/D count
constexpr int kVehicleSpeed = 52;
constexpr int kEcmCodeLevel = 54;  // low nibble; bit 7 "S/F"
constexpr int kO2 = 62;
constexpr int kIgnitionVolts = 69;
constexpr int kPumpVolts = 70;
constexpr int kTpsCount = 72;  // throttle sensor A/D count
constexpr int kThrottle = 73;
constexpr int kThrottleReference = 75;
constexpr int kBasePulseConstant = 106;  // 16 bits, rounded to the high byte
constexpr int kKnockCount = 115;         // 16 bits
constexpr int kRetard = 119;
constexpr int kIntercoolerTemp = 125;
constexpr int kIntakeAirTemp = 126;
constexpr int kPulseRateWord = 127;  // 16 bits
constexpr int kActualPw = 138;       // 16 bits
constexpr int kMapAe = 153;
constexpr int kTpsAe = 154;
constexpr int kClosedLoopState = 162;
constexpr int kBlockLearn = 163;
constexpr int kIntegrator = 164;
constexpr int kCommandedAfr = 165;
constexpr int kVssCount = 166;
constexpr int kScheduledPw = 167;  // 16 bits
constexpr int kVe = 169;
constexpr int kGearNumber = 187;
constexpr int kEcmConfig = 204;
constexpr int kCoolantTemp = 227;
constexpr int kRuntime = 235;  // 16 bits, seconds
constexpr int kAirflowCount = 240;
constexpr int kFuelCounter = 241;
constexpr int kRpmByteD = 243;
constexpr int kFlowConstant = 249;
constexpr int kAccelPw = 250;  // 16 bits
constexpr int kIacSteps = 253;
constexpr int kBaro = 254;
constexpr int kBankInfo = 256;
constexpr int kAdcChannels = 257;  // eight 16-bit counts: channel n at 257 + 2n
static_assert(kAdcChannels + 2 * 8 == kPayloadSize);
}  // namespace field

// Scale factors: engineering value = count * factor (+ offset where one is given).
namespace scale {
constexpr double kSparkDegPerCount = 0.3515625;    // 90 / 256
constexpr double kRetardDegPerCount = 0.17578125;  // 45 / 256
constexpr double kPercentPerCount = 0.390625;      // 100 / 256: VE, TPS, dTPS
constexpr double kKpaPerCount = 0.3125;            // MAP display scale, VAC, dMAP
constexpr double kMapDisplayOffsetKpa = 20;
constexpr double kVacuumFromKpa = 80;  // VAC = 80 - count * kKpaPerCount
constexpr double kO2MvPerCount = 4.42;
constexpr double kVoltsPerCount = 0.0196078431372549;  // 5 / 255: sensor A/D counts
constexpr double kMsPerCount = 0.0152587890625;        // 1 / 65.536: pulse widths, enrichments
// MAP by sensor: one bar (also BRO), two bar, three bar.
constexpr double kOneBarKpaPerCount = 0.369;
constexpr double kOneBarOffsetKpa = 10.415;
constexpr double kTwoBarKpaPerCount = 0.7705;
constexpr double kTwoBarOffsetKpa = 8;
constexpr double kThreeBarKpaPerCount = 1.2335;
constexpr double kThreeBarOffsetKpa = 1.1;
constexpr double kTwoBarBoostKpaPerCount = 0.625;
constexpr double kPsiPerKpa = 0.145037738;
constexpr double kKmPerMile = 1.609344;
// Temperature codes: deg C = code * 0.75 - 40, deg F = code * 1.35 - 40.
constexpr double kCelsiusPerCode = 0.75;
constexpr double kFahrenheitPerCode = 1.35;
constexpr double kTemperatureOffset = 40;
constexpr double kTenthsPerCount = 10.0;  // AFR, IGN, PMP = count / 10
}  // namespace scale

}  // namespace arv
