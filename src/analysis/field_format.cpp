// Exact fixed-point conversion of doubles: the binary value is scaled by 10^precision in integer
// arithmetic and rounded half to even, as the C library rounds the exact value it prints.
#include "analysis/field_format.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

namespace arv {
namespace {

constexpr uint64_t kPowersOfTen[] = {1, 10, 100, 1000};
constexpr int kMaxFastPrecision = 3;

// |value| × 10^precision rounded half to even, when value is finite and the result fits 64 bits.
bool scaledMagnitude(double value, int precision, uint64_t& rounded) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0x7FF) return false;
  const uint64_t fraction = bits & ((uint64_t{1} << 52) - 1);
  // |value| = mantissa × 2^exponent exactly.
  const uint64_t mantissa = biased == 0 ? fraction : fraction | (uint64_t{1} << 52);
  const int exponent = (biased == 0 ? 1 : biased) - 1075;
  // Below 2^53 × 10^3 < 2^63: cannot overflow.
  const uint64_t scaled = mantissa * kPowersOfTen[precision];
  if (exponent >= 0) {
    if (scaled != 0 && exponent >= std::countl_zero(scaled)) return false;
    rounded = scaled << exponent;
    return true;
  }
  const int shift = -exponent;
  if (shift >= 64) {
    rounded = 0;  // scaled < 2^63 <= half of 2^shift
    return true;
  }
  uint64_t q = scaled >> shift;
  const uint64_t rest = scaled & ((uint64_t{1} << shift) - 1);
  const uint64_t half = uint64_t{1} << (shift - 1);
  if (rest > half || (rest == half && (q & 1) != 0)) ++q;
  rounded = q;
  return true;
}

// Decimal digits of v, most significant first, into the end of buffer; returns the first.
char* digitsBackwards(uint64_t v, char* end) {
  do {
    *--end = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v != 0);
  return end;
}

// "%3d" of every byte value.
struct Byte3 {
  char text[3];
};
constexpr auto kByte3 = [] {
  std::array<Byte3, 256> table{};
  for (int v = 0; v < 256; ++v) {
    table[v].text[0] = v >= 100 ? static_cast<char>('0' + v / 100) : ' ';
    table[v].text[1] = v >= 10 ? static_cast<char>('0' + v / 10 % 10) : ' ';
    table[v].text[2] = static_cast<char>('0' + v % 10);
  }
  return table;
}();

// Plain notation of sign, whole part and `decimals` digits of fraction.
char* plainText(bool negative, uint64_t whole, uint64_t fraction, int decimals, char* text) {
  char digits[24];
  char* first = digitsBackwards(whole, digits + sizeof digits);
  char* at = text;
  if (negative) *at++ = '-';
  at = std::copy(first, digits + sizeof digits, at);
  if (decimals == 0) return at;
  *at++ = '.';
  for (int n = decimals - 1; n >= 0; --n) {
    at[n] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return at + decimals;
}

// In [0.001, 10^5) and at 0, to_chars writes plain notation: the exponent form is never shorter.
bool plainRange(double value) {
  const double magnitude = std::fabs(value);
  if (value == 0) return !std::signbit(value);  // "-0" is left to to_chars
  return magnitude >= 1e-3 && magnitude < 1e5;
}

// An odd multiple of 2^-k for k up to kMaxBinaryDecimals (the payload scales' values): its exact
// decimal expansion, of k decimals ending in 5, is the shortest text, as any text of fewer
// decimals lies at least 5 × 10^-k away, far beyond the spacing of doubles below 10^5.
constexpr int kMaxBinaryDecimals = 10;
constexpr uint64_t kPowersOfFive[] = {1,     5,     25,     125,     625,    3125,
                                      15625, 78125, 390625, 1953125, 9765625};
constexpr uint64_t kPowersOfTenLong[] = {
    1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000, 1000000000, 10000000000};

char* binaryFractionText(double value, char* text) {
  const uint64_t bits = std::bit_cast<uint64_t>(value);
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  if (biased == 0) return nullptr;  // zero and subnormals
  uint64_t mantissa = (bits & ((uint64_t{1} << 52) - 1)) | (uint64_t{1} << 52);
  int exponent = biased - 1075;
  const int zeros = std::countr_zero(mantissa);
  mantissa >>= zeros;
  exponent += zeros;
  if (exponent >= 0) {
    return plainText(value < 0, static_cast<uint64_t>(std::fabs(value)), 0, 0, text);
  }
  const int decimals = -exponent;
  if (decimals > kMaxBinaryDecimals) return nullptr;
  // mantissa × 2^-k = mantissa × 5^k / 10^k; below 10^5 × 2^10 × 5^10, well within 64 bits.
  const uint64_t scaled = mantissa * kPowersOfFive[decimals];
  const uint64_t scale = kPowersOfTenLong[decimals];
  return plainText(value < 0, scaled / scale, scaled % scale, decimals, text);
}

// A value a text of at most three decimals reads back as (values of the tenth and hundredth
// scales). The text reads back as the nearest double of units / 10^k, which the correctly
// rounded division gives too; the product is within one of the exact one.
char* roundDecimalText(double value, char* text) {
  const double magnitude = std::fabs(value);
  constexpr int kMaxDecimals = 3;
  for (int decimals = 1; decimals <= kMaxDecimals; ++decimals) {
    const double power = static_cast<double>(kPowersOfTenLong[decimals]);
    const auto nearest = static_cast<int64_t>(std::llround(magnitude * power));
    int found = 0;
    int64_t units = 0;
    for (int64_t candidate = nearest - 1; candidate <= nearest + 1; ++candidate) {
      if (candidate > 0 && static_cast<double>(candidate) / power == magnitude) {
        units = candidate;
        ++found;
      }
    }
    if (found == 0) continue;
    if (found > 1) return nullptr;
    const uint64_t scale = kPowersOfTenLong[decimals];
    return plainText(value < 0, static_cast<uint64_t>(units) / scale,
                     static_cast<uint64_t>(units) % scale, decimals, text);
  }
  return nullptr;
}

}  // namespace

char* shortestText(double value, char* text) {
  if (plainRange(value)) {
    if (value == 0) {
      *text = '0';
      return text + 1;
    }
    if (char* end = binaryFractionText(value, text)) return end;
    if (char* end = roundDecimalText(value, text)) return end;
  }
  return std::to_chars(text, text + kShortestTextChars, value).ptr;
}

void LineBuffer::grow(size_t n) {
  const size_t used = size();
  const size_t capacity = std::max(2 * static_cast<size_t>(limit_ - begin_), used + n);
  auto bigger = std::make_unique<char[]>(capacity);
  std::memcpy(bigger.get(), begin_, used);
  heap_ = std::move(bigger);
  begin_ = heap_.get();
  end_ = begin_ + used;
  limit_ = begin_ + capacity;
}

void FieldWriter::pad(int used, int width, char fill) {
  if (used >= width) return;
  const auto n = static_cast<size_t>(width - used);
  char* at = out_.room(n);
  std::memset(at, fill, n);
  out_.setEnd(at + n);
}

FieldWriter& FieldWriter::byte3(uint8_t value) {
  out_.append(kByte3[value].text, 3);
  return *this;
}

FieldWriter& FieldWriter::storedText(std::string_view text) {
  if (lineEnd_ == LineEnd::Lf) return this->text(text);
  for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n')) {
    out_.append(text.substr(0, lf));
    out_.append("\r\n", 2);
    text.remove_prefix(lf + 1);
  }
  out_.append(text);
  return *this;
}

FieldWriter& FieldWriter::fixed(double value, int width, int precision) {
  uint64_t rounded = 0;
  if (precision < 0 || precision > kMaxFastPrecision ||
      !scaledMagnitude(value, precision, rounded)) {
    char buffer[400];
    const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", width, precision, value);
    if (n > 0 && static_cast<size_t>(n) < sizeof buffer) {
      out_.append(buffer, static_cast<size_t>(n));
    } else {
      std::string wide(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
      std::snprintf(wide.data(), wide.size(), "%*.*f", width, precision, value);
      out_.append(wide.data(), wide.size() - 1);
    }
    return *this;
  }
  char buffer[32];
  char* const end = buffer + sizeof buffer;
  char* first = end;
  if (precision > 0) {
    uint64_t fraction = rounded % kPowersOfTen[precision];
    for (int n = 0; n < precision; ++n) {
      *--first = static_cast<char>('0' + fraction % 10);
      fraction /= 10;
    }
    *--first = '.';
  }
  first = digitsBackwards(rounded / kPowersOfTen[precision], first);
  if (std::signbit(value)) *--first = '-';
  const int length = static_cast<int>(end - first);
  pad(length, width, ' ');
  out_.append(first, static_cast<size_t>(length));
  return *this;
}

FieldWriter& FieldWriter::integer(long value, int width, bool zeroPad) {
  char buffer[24];
  char* const end = buffer + sizeof buffer;
  const bool negative = value < 0;
  const uint64_t magnitude =
      negative ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
  char* first = digitsBackwards(magnitude, end);
  const int digits = static_cast<int>(end - first);
  const int length = digits + (negative ? 1 : 0);
  if (zeroPad) {
    // The zeros go between the sign and the digits.
    if (negative) out_.put('-');
    pad(length, width, '0');
  } else {
    pad(length, width, ' ');
    if (negative) out_.put('-');
  }
  out_.append(first, static_cast<size_t>(digits));
  return *this;
}

FieldWriter& FieldWriter::rightAligned(std::string_view text, int width) {
  const int used = static_cast<int>(text.size());
  if (width < 0) {
    // A negative width left-aligns, as "%*s" does.
    out_.append(text);
    pad(used, -width, ' ');
    return *this;
  }
  pad(used, width, ' ');
  out_.append(text);
  return *this;
}

}  // namespace arv
