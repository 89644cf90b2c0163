// Locale-independent number reading and fixed-point formatting.
#include "config/number_text.h"

#include <charconv>
#include <limits>
#include <system_error>

namespace arv {

namespace {

// Converts between text and numbers without consulting the process locale. Both readers walk the
// text by index: the skip helpers take a position and return the next one, and at most run to the
// end of the text. readDecimalReal only marks out the span that forms a number and leaves the
// conversion to std::from_chars; when that reports a range error, leadingExponent and
// readDecimalInteger together decide between infinity and zero. formatFixed goes the other way
// through std::to_chars and then pads the result.
bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

size_t skipSpace(std::string_view text, size_t at) {
  while (at < text.size() && isSpace(text[at])) ++at;
  return at;
}

// Returns AT unchanged when no digit stands there; callers compare the two positions to learn
// whether any digit was read.
size_t skipDigits(std::string_view text, size_t at) {
  while (at < text.size() && isDigit(text[at])) ++at;
  return at;
}

// Decimal exponent of the first significant digit of a mantissa such as "0.00123" (-3) or
// "456.7" (2); used only to tell an overflow from an underflow.
long leadingExponent(std::string_view mantissa) {
  size_t point = mantissa.find('.');
  if (point == std::string_view::npos) point = mantissa.size();
  for (size_t i = 0; i < mantissa.size(); ++i) {
    if (mantissa[i] >= '1' && mantissa[i] <= '9') {
      // For "456.7" the point is at 3 and the first significant digit at 0, giving 3 - 0 - 1 = 2;
      // for "0.00123" they are at 1 and 4, giving -3.
      return i < point ? static_cast<long>(point - i) - 1 : -static_cast<long>(i - point);
    }
  }
  return 0;
}

}  // namespace

int32_t readDecimalInteger(std::string_view text) {
  size_t at = skipSpace(text, 0);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  int64_t value = 0;
  // One more than the largest int32_t, so that negating it gives exactly the smallest. Holding the
  // value here after each digit also keeps the 64-bit product from overflowing however many digits
  // follow.
  constexpr int64_t kBeyond = int64_t{std::numeric_limits<int32_t>::max()} + 1;
  for (; at < text.size() && isDigit(text[at]); ++at) {
    value = value * 10 + (text[at] - '0');
    if (value > kBeyond) value = kBeyond;
  }
  if (negative) value = -value;
  if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

double readDecimalReal(std::string_view text) {
  size_t at = skipSpace(text, 0);
  bool negative = false;
  if (at < text.size() && (text[at] == '+' || text[at] == '-')) negative = text[at++] == '-';
  // The span starts after the sign because std::from_chars does not accept a leading '+'; the sign
  // is applied on return.
  const size_t start = at;
  at = skipDigits(text, at);
  bool digits = at > start;
  if (at < text.size() && text[at] == '.') {
    size_t fraction = skipDigits(text, at + 1);
    digits = digits || fraction > at + 1;
    at = fraction;
  }
  // "5." and ".5" both count as numbers, while a lone "." or "-" ends here.
  if (!digits) return 0.0;
  const std::string_view mantissa = text.substr(start, at - start);
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    size_t exp = at + 1;
    if (exp < text.size() && (text[exp] == '+' || text[exp] == '-')) ++exp;
    size_t end = skipDigits(text, exp);
    // The exponent joins the number only if it has at least one digit, so "2e" and "2e+" read as
    // 2.
    if (end > exp) at = end;
  }
  std::string_view number = text.substr(start, at - start);
  double value = 0.0;
  auto [ptr, ec] = std::from_chars(number.data(), number.data() + number.size(), value,
                                   std::chars_format::general);
  // This code covers both overflow and underflow and leaves value untouched, so the size is
  // estimated from the text: "1e400" gives 0 + 400 and becomes infinity, "1e-400" gives -400 and
  // becomes zero.
  if (ec == std::errc::result_out_of_range) {
    long exponent = leadingExponent(mantissa);
    size_t e = number.find_first_of("eE");
    if (e != std::string_view::npos) {
      // Saturate: an exponent text longer than any double needs just keeps its sign.
      int32_t written = readDecimalInteger(number.substr(e + 1));
      exponent += written;
    }
    value = exponent > 0 ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (ec != std::errc()) {
    value = 0.0;
  }
  return negative ? -value : value;
}

std::string formatFixed(double value, int width, int precision) {
  if (precision < 0) precision = 6;
  // DBL_MAX has 309 integer digits; the precision comes on top.
  char buffer[400 + 64];
  std::string text;
  if (precision <= 64) {
    auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, precision);
    if (ec == std::errc()) text.assign(buffer, end);
  } else {
    std::string big(400 + static_cast<size_t>(precision), '\0');
    auto [end, ec] = std::to_chars(big.data(), big.data() + big.size(), value,
                                   std::chars_format::fixed, precision);
    if (ec == std::errc()) text.assign(big.data(), end);
  }
  const size_t pad = static_cast<size_t>(width < 0 ? -static_cast<long>(width) : width);
  // The width is a minimum: longer text is not cut. "1.50" with width -8 gets four blanks behind
  // it, with width 8 four in front.
  if (text.size() < pad) {
    if (width < 0) {
      text.append(pad - text.size(), ' ');
    } else {
      text.insert(0, pad - text.size(), ' ');
    }
  }
  return text;
}

}  // namespace arv
