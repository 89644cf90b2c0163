// Exact fixed-point conversion of doubles: the binary value is scaled by 10^precision in integer
// arithmetic and rounded half to even, as the C library rounds the exact value it prints.
#include "analysis/field_format.h"

#include <algorithm>
#include <array>
#include <bit>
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

}  // namespace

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
