// Numbers written into text exactly as the C library's "%W.Pf", "%Wd" and "%0Wd" conversions
// write them (same digits, same rounding of the binary value, ties to even, same sign of zero,
// same padding and widening), without parsing a format string per field. The analysis lines and
// the dumps write a few dozen fields per frame, so this is where their time goes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>

namespace arv {

// The text of one line: characters stored straight into a fixed buffer, which moves to the heap
// only for a line longer than any layout prints (fields of huge values).
class LineBuffer {
 public:
  LineBuffer() = default;
  LineBuffer(const LineBuffer&) = delete;
  LineBuffer& operator=(const LineBuffer&) = delete;

  // Room for n more characters at the end; valid until the next call.
  char* room(size_t n) {
    if (n > static_cast<size_t>(limit_ - end_)) grow(n);
    return end_;
  }
  // The end after characters were stored into room().
  void setEnd(char* end) { end_ = end; }
  char* end() const { return end_; }
  // Where the room of the buffer as it stands ends.
  char* limit() const { return limit_; }
  void put(char c) { *room(1) = c, ++end_; }
  void append(const char* text, size_t n) {
    std::memcpy(room(n), text, n);
    end_ += n;
  }
  void append(std::string_view text) { append(text.data(), text.size()); }
  void clear() { end_ = begin_; }
  size_t size() const { return static_cast<size_t>(end_ - begin_); }
  const char* data() const { return begin_; }
  std::string_view view() const { return {begin_, size()}; }

 private:
  static constexpr size_t kFixedChars = 1024;
  void grow(size_t n);

  char fixed_[kFixedChars];
  std::unique_ptr<char[]> heap_;
  char* begin_ = fixed_;
  char* end_ = fixed_;
  char* limit_ = fixed_ + kFixedChars;
};

// How a line writer ends its lines: "\n", or "\r\n" as the files store them (a line feed inside
// a text from the log then becomes CR LF too, as a text-mode write stores it).
enum class LineEnd { Lf, CrLf };

// The characters a fast field takes beyond its width at most: sign, 20 digits and a point of a
// value below 2^64 with three decimals.
constexpr size_t kFastFieldChars = 24;

// The fast conversions behind FieldWriter, into room for max(width, 0) + kFastFieldChars
// characters at at; each returns the field's end. fixedField returns nullptr, having stored
// nothing, for a value or precision that the C library must convert.
char* fixedField(char* at, double value, int width, int precision);
char* integerField(char* at, long value, int width, bool zeroPad);

// The text a field was last written as. Most columns of a log's rows repeat from one frame to
// the next: a field of the same value in the same shape copies its text instead of converting
// the value again.
struct FieldMemo {
  static constexpr size_t kChars = 16;
  uint64_t value = 0;  // a double's bits or an integer
  int width = 0;
  int shape = -1;  // the precision or one of the other kinds' shapes; -1 while empty
  size_t length = 0;
  char text[kChars] = {};
};

// The memos of a row's fields, in the order the row writes them; kept from row to row.
class FieldMemos {
 public:
  static constexpr int kFields = 64;
  FieldMemo* at(int n) { return n < kFields ? &memos_[static_cast<size_t>(n)] : nullptr; }

 private:
  FieldMemo memos_[kFields];
};

// fixedField and integerField through a memo (nullptr: none).
char* fixedField(char* at, double value, int width, int precision, FieldMemo* memo);
char* integerField(char* at, long value, int width, bool zeroPad, FieldMemo* memo);

// The text std::to_chars gives a double (the shortest that reads back as the same value), at
// kShortestTextChars or fewer into text; returns its end. Values of a few decimals, as most
// engine values are, take a short path of their own.
constexpr size_t kShortestTextChars = 32;
char* shortestText(double value, char* text);

// shortestText through a memo (nullptr: none).
char* shortestField(char* at, double value, FieldMemo* memo);

// A line being built from fields. The writer keeps its own end of the text, which the buffer
// learns when the writer is destroyed: use the buffer again only after that.
class FieldWriter {
 public:
  explicit FieldWriter(LineBuffer& out, LineEnd lineEnd = LineEnd::Lf, FieldMemos* memos = nullptr)
      : out_(out), lineEnd_(lineEnd), at_(out.end()), limit_(out.limit()), memos_(memos) {}
  ~FieldWriter() { out_.setEnd(at_); }
  FieldWriter(const FieldWriter&) = delete;
  FieldWriter& operator=(const FieldWriter&) = delete;

  // "%W.Pf" for precision 0 to 3; other precisions, NaN, infinities and values too large for
  // the exact integer path go through snprintf, so the result is the same for every double.
  FieldWriter& fixed(double value, int width, int precision) {
    char* end = fixedField(room(fieldRoom(width)), value, width, precision, nextMemo());
    if (end == nullptr) return fixedByPrintf(value, width, precision);
    at_ = end;
    return *this;
  }
  // "%Wd", and "%0Wd" with zeroPad.
  FieldWriter& integer(long value, int width, bool zeroPad = false) {
    at_ = integerField(room(fieldRoom(width)), value, width, zeroPad, nextMemo());
    return *this;
  }
  // The shortest text that reads back as value, as std::to_chars writes it (shortestText).
  FieldWriter& shortest(double value) {
    at_ = shortestField(room(kShortestTextChars), value, nextMemo());
    return *this;
  }
  // "%3d" of a payload byte, from a table.
  FieldWriter& byte3(uint8_t value);
  // "%*s": text right-aligned in width (left-aligned in -width when width is negative).
  FieldWriter& rightAligned(std::string_view text, int width);
  FieldWriter& text(std::string_view text) {
    std::memcpy(room(text.size()), text.data(), text.size());
    at_ += text.size();
    return *this;
  }
  // A text that may hold line feeds, stored with the writer's line ends.
  FieldWriter& storedText(std::string_view text);
  FieldWriter& ch(char c) {
    *room(1) = c;
    ++at_;
    return *this;
  }
  FieldWriter& endLine() { return text(lineEnd_ == LineEnd::CrLf ? "\r\n" : "\n"); }

 private:
  static size_t fieldRoom(int width) {
    return static_cast<size_t>(width > 0 ? width : 0) + kFastFieldChars;
  }
  char* room(size_t n) {
    if (n > static_cast<size_t>(limit_ - at_)) grow(n);
    return at_;
  }
  FieldMemo* nextMemo() { return memos_ != nullptr ? memos_->at(memoCount_++) : nullptr; }
  void grow(size_t n);
  FieldWriter& fixedByPrintf(double value, int width, int precision);
  void pad(int used, int width);

  LineBuffer& out_;
  LineEnd lineEnd_;
  char* at_;
  char* limit_;
  FieldMemos* memos_;
  int memoCount_ = 0;
};

}  // namespace arv
