// The ECM configuration that each frame reports about itself, taken before values are converted.
#pragma once

#include <cstdint>

namespace arv {

struct EcmConfig {
  int cylinderCode = 0;    // payload byte 204, low nibble: 4..8 cylinders
  int ecmCodeLevel = 0;    // payload byte 54, low nibble
  int mapSensorBars = 1;   // payload byte 204: bit 7 gives 2, else bit 6 gives 3, else 1
  bool multiPort = false;  // payload byte 204 bit 4: multi-port injection (clear: throttle body)
};

EcmConfig ecmConfigFrom(const uint8_t* payload);

}  // namespace arv
