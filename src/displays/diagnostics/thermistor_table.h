// The coolant and intake-air sensor scale: the temperature code for each A/D count of the
// thermistor (deg C = code * 0.75 - 40, deg F = code * 1.35 - 40).
#pragma once

#include <array>
#include <cstdint>

#include "protocol/payload_fields.h"

namespace arv {

// clang-format off
inline constexpr std::array<uint8_t, 256> kThermistorTable = {
    255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 255, 253, 247, 240, 237,
    233, 231, 227, 225, 222, 220, 217, 213, 212, 209, 207, 205, 203, 202, 200, 198,
    197, 195, 193, 192, 191, 189, 188, 187, 185, 184, 183, 181, 180, 179, 177, 176,
    175, 175, 173, 172, 171, 170, 169, 168, 167, 166, 165, 164, 163, 162, 162, 161,
    160, 159, 158, 157, 157, 156, 155, 154, 153, 153, 152, 151, 150, 150, 149, 148,
    147, 147, 146, 145, 145, 144, 144, 143, 142, 142, 141, 141, 140, 139, 139, 138,
    137, 137, 136, 135, 135, 134, 133, 133, 132, 132, 131, 131, 130, 129, 129, 128,
    128, 127, 127, 126, 126, 125, 124, 124, 123, 123, 122, 122, 121, 121, 120, 119,
    119, 118, 118, 117, 117, 116, 116, 115, 115, 114, 114, 113, 113, 112, 112, 111,
    111, 110, 110, 109, 109, 108, 108, 107, 107, 106, 106, 105, 105, 104, 104, 103,
    103, 102, 102, 101, 101, 100,  99,  99,  98,  98,  97,  97,  96,  96,  95,  94,
     94,  93,  93,  92,  92,  91,  91,  90,  89,  89,  88,  88,  87,  87,  86,  85,
     85,  84,  83,  83,  82,  81,  81,  80,  79,  79,  78,  77,  77,  76,  75,  75,
     74,  73,  73,  72,  71,  70,  70,  69,  68,  67,  67,  66,  65,  64,  63,  62,
     61,  60,  59,  58,  57,  56,  54,  53,  52,  51,  50,  49,  48,  47,  45,  43,
     42,  40,  38,  37,  35,  33,  30,  27,  24,  22,  20,  13,  10,   7,   3,   0,
};
// clang-format on

inline int thermistorCode(int count) { return kThermistorTable[static_cast<uint8_t>(count)]; }
// The lookup casts the count to a byte, so the index stays inside the table but wraps: 256 reads
// as count 0, and -1 as count 255. The codes fall as the count rises, so a higher count means a
// colder sensor.
inline double thermistorCelsius(int count) {
  // Count 0 has code 255, giving 255 * 0.75 - 40 = 151.25; count 255 has code 0, giving -40.
  // Results outside that range cannot occur.
  return thermistorCode(count) * scale::kCelsiusPerCode - scale::kTemperatureOffset;
}
// Works from the code rather than from the Celsius result, so the two functions do not depend on
// each other.
inline double thermistorFahrenheit(int count) {
  // The same offset serves both scales because -40 is the same temperature in each; code 255 gives
  // 255 * 1.35 - 40 = 304.25.
  return thermistorCode(count) * scale::kFahrenheitPerCode - scale::kTemperatureOffset;
}

}  // namespace arv
