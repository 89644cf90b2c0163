// Reading and writing numbers as the configuration file and the value texts do, independent of
// the process locale (a decimal point is always '.').
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace arv {

// Leading white space, an optional sign, then decimal digits up to the first other character;
// no digits gives 0. Values beyond the 32-bit range saturate at its ends.
int32_t readDecimalInteger(std::string_view text);

// Leading white space, an optional sign, digits with an optional decimal point and fraction, an
// optional exponent; reading stops at the first character that does not fit, nothing readable
// gives 0.0. Overflow gives an infinity, underflow zero.
double readDecimalReal(std::string_view text);

// printf's "%*.*f" with WIDTH and PRECISION (a negative width pads on the right, a negative
// precision means 6), in the C locale.
std::string formatFixed(double value, int width, int precision);

}  // namespace arv
