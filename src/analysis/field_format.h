// Numbers written into text exactly as the C library's "%W.Pf", "%Wd" and "%0Wd" conversions
// write them (same digits, same rounding of the binary value, ties to even, same sign of zero,
// same padding and widening), without parsing a format string per field. The analysis lines and
// the dumps write a few dozen fields per frame, so this is where their time goes.
#pragma once

#include <string>
#include <string_view>

namespace arv {

// A text being built from fields, in a caller's buffer that grows as needed.
class FieldWriter {
 public:
  explicit FieldWriter(std::string& out) : out_(out) {}

  // "%W.Pf" for precision 0 to 3; other precisions, NaN, infinities and values too large for
  // the exact integer path go through snprintf, so the result is the same for every double.
  FieldWriter& fixed(double value, int width, int precision);
  // "%Wd", and "%0Wd" with zeroPad.
  FieldWriter& integer(long value, int width, bool zeroPad = false);
  // "%*s": text right-aligned in width (left-aligned in -width when width is negative).
  FieldWriter& rightAligned(std::string_view text, int width);
  FieldWriter& text(std::string_view text) {
    out_.append(text);
    return *this;
  }
  FieldWriter& ch(char c) {
    out_.push_back(c);
    return *this;
  }

 private:
  void pad(int used, int width, char fill);
  std::string& out_;
};

}  // namespace arv
