// Checks that every lamp names a bit of the status-bit table.
#include "displays/main_gauges/status_lamps.h"

namespace arv {
namespace {

constexpr bool allLampsNameABit() {
  for (const StatusLamp& lamp : kStatusLamps) {
    if (lampStatusBit(lamp) < 0) return false;
  }
  return lampStatusBit(kSesLamp) >= 0;
}

static_assert(allLampsNameABit(), "a status lamp names no bit of the status-bit table");

}  // namespace
}  // namespace arv
