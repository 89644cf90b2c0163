// Number reading and fixed-point formatting against the C library in the C locale, and the
// places where the file's rules differ from it on purpose.
#include "config/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <string>

namespace arv {
namespace {

// Checks the text-to-number readers and the fixed-point formatter, using the C library as the
// reference where the results should agree. Reals are compared with strtod and formatted texts
// with snprintf, so those expected values need no upkeep by hand. Where the readers part from the
// library or reach their range ends, the expected values are written out.
TEST(NumberTextTest, realsReadLikeStrtodForDecimalText) {
  const char* inputs[] = {
      "0",     "-5",      "+7.25", "  \t1234.5xyz", ".5",        "5.",
      "1e3",   "1.5E-2",  "2e",    "3e+",           "-0.000125", "12345678901234567890",
      "1e308", "-1e-300", "007",   "1.2.3",         "\n 42",     "9.999999999999999e22"};
  for (const char* input : inputs) {
    // Exact equality is meant: both readers must land on the same double, even for 20 digits. An
    // exponent without digits is left unread, so "2e" gives 2, and "1.2.3" stops at the second
    // point with 1.2.
    EXPECT_EQ(readDecimalReal(input), std::strtod(input, nullptr)) << input;
  }
}

TEST(NumberTextTest, realsIgnoreWhatIsNotDecimal) {
  // strtod would read this as hexadecimal 16; here reading stops at the x and leaves the 0.
  EXPECT_EQ(readDecimalReal("0x10"), 0.0);
  EXPECT_EQ(readDecimalReal("inf"), 0.0);
  EXPECT_EQ(readDecimalReal("nan"), 0.0);
  EXPECT_EQ(readDecimalReal("-"), 0.0);
  EXPECT_EQ(readDecimalReal("."), 0.0);
  EXPECT_EQ(readDecimalReal(""), 0.0);
}

TEST(NumberTextTest, realsBeyondTheRangeSaturate) {
  EXPECT_EQ(readDecimalReal("1e999"), std::numeric_limits<double>::infinity());
  EXPECT_EQ(readDecimalReal("-1e999"), -std::numeric_limits<double>::infinity());
  EXPECT_EQ(readDecimalReal("1e-999"), 0.0);
  // The exponent itself does not fit 32 bits, and it must still end in infinity instead of
  // wrapping to a small power.
  EXPECT_EQ(readDecimalReal("1e99999999999"), std::numeric_limits<double>::infinity());
}

// Blanks may come before the sign but not after it, so "- 5" has no digits and gives 0. A fraction
// is cut off, not rounded, and values out of range stop at the int32_t ends.
TEST(NumberTextTest, integersStopAtTheFirstOtherCharacter) {
  EXPECT_EQ(readDecimalInteger("  -42abc"), -42);
  EXPECT_EQ(readDecimalInteger("+17"), 17);
  EXPECT_EQ(readDecimalInteger("x5"), 0);
  EXPECT_EQ(readDecimalInteger("- 5"), 0);
  EXPECT_EQ(readDecimalInteger("3.9"), 3);
  EXPECT_EQ(readDecimalInteger("99999999999999999999"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(readDecimalInteger("-99999999999999999999"), std::numeric_limits<int32_t>::min());
}

TEST(NumberTextTest, fixedFormatMatchesPrintf) {
  struct Case {
    double value;
    int width;
    int precision;
  };
  // The less obvious rows: 2.5 and 3.5 without decimals are exact ties and go to the even digit,
  // "2" and "4"; -999.9999 is longer than its width of 5 and must not be cut; width -6 pads on the
  // right, giving "1.00" and two blanks; precision -1 counts as not given, which means six places.
  const Case cases[] = {{15.0128, 4, 1}, {7.5, 4, 1},   {0.0, 4, 1},  {99.95, 4, 1},
                        {0.05, 4, 1},    {-0.04, 4, 1}, {50.0, 8, 3}, {-999.9999, 5, 4},
                        {1234.5, 0, 6},  {2.5, 1, 0},   {3.5, 1, 0},  {1e22, 0, 6},
                        {-5.0, 0, 6},    {0.1, 21, 10}, {1.0, -6, 2}, {1.0 / 3, 0, -1}};
  for (const Case& c : cases) {
    char expected[512];
    std::snprintf(expected, sizeof expected, "%*.*f", c.width, c.precision, c.value);
    EXPECT_EQ(formatFixed(c.value, c.width, c.precision), expected)
        << c.value << " " << c.width << " " << c.precision;
  }
}

}  // namespace
}  // namespace arv
