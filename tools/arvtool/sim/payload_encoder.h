// Turns the engine model's state into the ECM's 273-byte payload, scaled so that the program's
// decoding gives back the model's values.
#pragma once

#include <cstdint>

#include "sim/engine_state.h"

namespace arv::sim {

// The engine-speed fields of the payload: reference period (bytes 24-25) and bytes 27, 28, 31
// and 243.
struct RpmFields {
  uint16_t period;
  uint8_t byte27, byte28, byte31, byte243;
};

RpmFields rpmFields(double rpm, RpmPath path);
// The engine speed those fields decode to (the ECM is 8-cylinder and of code level 2).
int rpmShown(const RpmFields& fields);

// Payload byte 38 (kPa = x * 0.3125 + 20) for a MAP, and the MAP it shows.
uint8_t mapDisplayByte(double mapKpa);
double mapDisplayKpa(uint8_t byte);

// Writes all kPayloadSize bytes.
void encodePayload(const EngineState& s, RpmPath path, uint8_t* payload);

}  // namespace arv::sim
