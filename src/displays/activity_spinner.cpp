// Spoke geometry of the activity indicator.
#include "displays/activity_spinner.h"

#include <cmath>
#include <numbers>

namespace arv {

std::array<SpinnerSpoke, kSpinnerSpokes> spinnerSpokes() {
  std::array<SpinnerSpoke, kSpinnerSpokes> spokes{};
  for (int k = 0; k < kSpinnerSpokes; ++k) {
    const double a = 1 + 30.0 * k;
    // Spoke 0 gives c = 359 degrees, so its inner end (739.86, 47.99) truncates to (739, 47) and
    // it points down; each further k lowers c by 30 degrees, turning clockwise.
    const double c = (360 - a) * std::numbers::pi / 180;
    const double s = std::sin(c), co = std::cos(c);
    spokes[static_cast<size_t>(k)] = {
        {static_cast<int>(740 + 8 * s), static_cast<int>(40 + 8 * co)},
        {static_cast<int>(740 + 20 * s), static_cast<int>(40 + 20 * co)},
    };
  }
  return spokes;
}

}  // namespace arv
