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
  // Half to even without a branch on the digits: they are as good as random.
  q += static_cast<uint64_t>(rest > half) | (static_cast<uint64_t>(rest == half) & q);
  rounded = q;
  return true;
}

// The two digits of every value below 100, "00" to "99".
constexpr auto kDigitPairs = [] {
  std::array<char, 200> pairs{};
  for (size_t v = 0; v < 100; ++v) {
    pairs[2 * v] = static_cast<char>('0' + v / 10);
    pairs[2 * v + 1] = static_cast<char>('0' + v % 10);
  }
  return pairs;
}();

constexpr uint64_t kPowersOfTenToNineteen[] = {1,
                                               10,
                                               100,
                                               1000,
                                               10000,
                                               100000,
                                               1000000,
                                               10000000,
                                               100000000,
                                               1000000000,
                                               10000000000,
                                               100000000000,
                                               1000000000000,
                                               10000000000000,
                                               100000000000000,
                                               1000000000000000,
                                               10000000000000000,
                                               100000000000000000,
                                               1000000000000000000,
                                               10000000000000000000u};

// The count of decimal digits of v (1 for 0), without a branch on the value: from the count of
// its bits (1233 / 4096 just above log10 of 2), one more when v reaches that power of ten.
int digitCount(uint64_t v) {
  v |= 1;
  const int guess = (static_cast<int>(std::bit_width(v)) * 1233) >> 12;
  return guess + (v >= kPowersOfTenToNineteen[guess] ? 1 : 0);
}

// Spaces or zeros stored ahead of a field in one move, the digits then stored over their end.
constexpr size_t kFillChars = 16;
constexpr char kSpaces[kFillChars + 1] = "                ";
constexpr char kZeros[kFillChars + 1] = "0000000000000000";
void fill(char* at, size_t n, const char (&block)[kFillChars + 1]) {
  if (n <= kFillChars) {
    std::memcpy(at, block, kFillChars);
  } else {
    std::memset(at, block[0], n);
  }
}

// Decimal digits of v, most significant first, into the end of buffer, two at a time; returns
// the first.
char* digitsBackwards(uint64_t v, char* end) {
  while (v >= 100) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * (v % 100)], 2);
    v /= 100;
  }
  if (v >= 10) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * v], 2);
  } else {
    *--end = static_cast<char>('0' + v);
  }
  return end;
}

// Exactly `count` digits of v (below 10^count), leading zeros included, ending at end.
void fractionDigits(uint64_t v, int count, char* end) {
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, &kDigitPairs[2 * (v % 100)], 2);
    v /= 100;
  }
  if (count == 1) end[-1] = static_cast<char>('0' + v);
}

// The whole and fractional parts of a value scaled by 10^precision, with constant divisors.
struct ScaledParts {
  uint64_t whole;
  uint64_t fraction;
};
ScaledParts splitScaled(uint64_t scaled, int precision) {
  switch (precision) {
    case 1:
      return {scaled / 10, scaled % 10};
    case 2:
      return {scaled / 100, scaled % 100};
    case 3:
      return {scaled / 1000, scaled % 1000};
    default:
      return {scaled, 0};
  }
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
// rounded division gives too. Below 10^5 the doubles lie far closer together than 10^-3, so
// only the units nearest to value × 10^k can be such a text, and the product is within far
// less than a half of them.
char* roundDecimalText(double value, char* text) {
  const double magnitude = std::fabs(value);
  constexpr int kMaxDecimals = 3;
  for (int decimals = 1; decimals <= kMaxDecimals; ++decimals) {
    const double power = static_cast<double>(kPowersOfTenLong[decimals]);
    const auto units = static_cast<uint64_t>(magnitude * power + 0.5);
    if (static_cast<double>(units) / power != magnitude) continue;
    const uint64_t scale = kPowersOfTenLong[decimals];
    return plainText(value < 0, units / scale, units % scale, decimals, text);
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

void FieldWriter::grow(size_t n) {
  out_.setEnd(at_);
  at_ = out_.room(n);
  limit_ = out_.limit();
}

void FieldWriter::pad(int used, int width) {
  if (used >= width) return;
  const auto n = static_cast<size_t>(width - used);
  std::memset(room(n), ' ', n);
  at_ += n;
}

FieldWriter& FieldWriter::byte3(uint8_t value) {
  return text(std::string_view(kByte3[value].text, 3));
}

FieldWriter& FieldWriter::storedText(std::string_view text) {
  if (lineEnd_ == LineEnd::Lf) return this->text(text);
  for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n')) {
    this->text(text.substr(0, lf)).text("\r\n");
    text.remove_prefix(lf + 1);
  }
  return this->text(text);
}

FieldWriter& FieldWriter::fixedByPrintf(double value, int width, int precision) {
  char buffer[400];
  const int n = std::snprintf(buffer, sizeof buffer, "%*.*f", width, precision, value);
  if (n > 0 && static_cast<size_t>(n) < sizeof buffer) {
    return text(std::string_view(buffer, static_cast<size_t>(n)));
  }
  std::string wide(static_cast<size_t>(n > 0 ? n : 0) + 1, '\0');
  std::snprintf(wide.data(), wide.size(), "%*.*f", width, precision, value);
  return text(std::string_view(wide.data(), wide.size() - 1));
}

char* fixedField(char* at, double value, int width, int precision) {
  uint64_t rounded = 0;
  if (precision < 0 || precision > kMaxFastPrecision ||
      !scaledMagnitude(value, precision, rounded)) {
    return nullptr;
  }
  // The field's length is known before its first character, so every character is stored in
  // its place: padding, sign, whole part, point and fraction.
  const bool negative = std::signbit(value);
  const ScaledParts parts = splitScaled(rounded, precision);
  const int length =
      (negative ? 1 : 0) + digitCount(parts.whole) + (precision > 0 ? precision + 1 : 0);
  char* const end = at + std::max(length, width);
  fill(at, static_cast<size_t>(end - at - length), kSpaces);
  char* wholeEnd = end;
  if (precision > 0) {
    fractionDigits(parts.fraction, precision, end);
    wholeEnd = end - precision - 1;
    *wholeEnd = '.';
  }
  char* first = digitsBackwards(parts.whole, wholeEnd);
  if (negative) first[-1] = '-';
  return end;
}

char* integerField(char* at, long value, int width, bool zeroPad) {
  const bool negative = value < 0;
  const uint64_t magnitude =
      negative ? ~static_cast<uint64_t>(value) + 1 : static_cast<uint64_t>(value);
  const int length = digitCount(magnitude) + (negative ? 1 : 0);
  char* const end = at + std::max(length, width);
  const auto padding = static_cast<size_t>(end - at - length);
  if (zeroPad) {
    // The zeros go between the sign and the digits.
    fill(at, padding + (negative ? 1 : 0), kZeros);
    if (negative) at[0] = '-';
    digitsBackwards(magnitude, end);
  } else {
    fill(at, padding, kSpaces);
    char* first = digitsBackwards(magnitude, end);
    if (negative) first[-1] = '-';
  }
  return end;
}

namespace {

constexpr int kZeroPadShape = -2;
constexpr int kIntegerShape = -3;
constexpr int kShortestShape = -4;

bool memoHolds(const FieldMemo* memo, uint64_t value, int width, int shape) {
  return memo != nullptr && memo->shape == shape && memo->value == value && memo->width == width;
}

// The memo's text at at, in one move of its whole size (the field's room is larger).
char* copyMemo(const FieldMemo& memo, char* at) {
  std::memcpy(at, memo.text, FieldMemo::kChars);
  return at + memo.length;
}

void keepInMemo(FieldMemo* memo, uint64_t value, int width, int shape, const char* at,
                const char* end) {
  if (memo == nullptr) return;
  const auto length = static_cast<size_t>(end - at);
  if (length > FieldMemo::kChars) {
    memo->shape = -1;
    return;
  }
  memo->value = value;
  memo->width = width;
  memo->shape = shape;
  memo->length = length;
  std::memcpy(memo->text, at, FieldMemo::kChars);  // the field's room is larger
}

}  // namespace

char* fixedField(char* at, double value, int width, int precision, FieldMemo* memo) {
  const auto bits = std::bit_cast<uint64_t>(value);
  if (precision >= 0 && memoHolds(memo, bits, width, precision)) return copyMemo(*memo, at);
  char* end = fixedField(at, value, width, precision);
  if (end != nullptr) keepInMemo(memo, bits, width, precision, at, end);
  return end;
}

char* integerField(char* at, long value, int width, bool zeroPad, FieldMemo* memo) {
  const auto bits = static_cast<uint64_t>(value);
  const int shape = zeroPad ? kZeroPadShape : kIntegerShape;
  if (memoHolds(memo, bits, width, shape)) return copyMemo(*memo, at);
  char* end = integerField(at, value, width, zeroPad);
  keepInMemo(memo, bits, width, shape, at, end);
  return end;
}

char* shortestField(char* at, double value, FieldMemo* memo) {
  const auto bits = std::bit_cast<uint64_t>(value);
  if (memoHolds(memo, bits, 0, kShortestShape)) return copyMemo(*memo, at);
  char* end = shortestText(value, at);
  keepInMemo(memo, bits, 0, kShortestShape, at, end);
  return end;
}

FieldWriter& FieldWriter::rightAligned(std::string_view text, int width) {
  const int used = static_cast<int>(text.size());
  if (width < 0) {
    // A negative width left-aligns, as "%*s" does.
    this->text(text);
    pad(used, -width);
    return *this;
  }
  pad(used, width);
  return this->text(text);
}

}  // namespace arv
