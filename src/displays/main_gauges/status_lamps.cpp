// Checks that the lamps read the same bits that the status-bit table names.
#include "displays/main_gauges/status_lamps.h"

#include "decoding/status_bits.h"

namespace arv {
namespace {

// An inverted lamp is named by its bit's clear text, the others by the set text.
constexpr bool lampMatchesStatusBit(const StatusLamp& lamp) {
  for (const StatusBit& bit : kStatusBits) {
    const std::string_view text = lamp.invert ? bit.clearText : bit.setText;
    if (text == lamp.label) return bit.byte == lamp.byte && bit.mask == lamp.mask;
  }
  return false;
}

constexpr bool allLampsMatch() {
  for (const StatusLamp& lamp : kStatusLamps) {
    if (!lampMatchesStatusBit(lamp)) return false;
  }
  return lampMatchesStatusBit(kSesLamp);
}

static_assert(allLampsMatch(), "a status lamp reads another bit than the status-bit table");

}  // namespace
}  // namespace arv
