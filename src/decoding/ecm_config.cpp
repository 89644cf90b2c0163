// Per-frame ECM configuration from payload bytes 54 and 204.
#include "decoding/ecm_config.h"

#include "protocol/payload_fields.h"

namespace arv {

EcmConfig ecmConfigFrom(const uint8_t* payload) {
  const uint8_t config = payload[field::kEcmConfig];
  EcmConfig c;
  c.cylinderCode = config & 0x0F;
  c.ecmCodeLevel = payload[field::kEcmCodeLevel] & 0x0F;
  // Bit 7 wins when both sensor bits are set.
  c.mapSensorBars = (config & 0x80) ? 2 : (config & 0x40) ? 3 : 1;
  c.multiPort = (config & 0x10) != 0;
  return c;
}

}  // namespace arv
