// Recognises the marker records ("TIME:" and "MARK") that data logs carry inside the byte stream,
// one offered byte at a time, and reads the marker's fixed trailing text from the byte source.
#pragma once

#include <cstring>
#include <string_view>

namespace arv {

enum class MarkerResult {
  None,       // no marker completed with this byte
  Complete,   // the pattern and its trailing bytes were read; the text is stored
  EndOfData,  // the source ran out while the trailing bytes were read
};

class MarkerMatcher {
 public:
  static constexpr int kMaxTrailing = 22;

  constexpr MarkerMatcher(std::string_view pattern, int trailing)
      : pattern_(pattern.data()),
        length_(static_cast<int>(pattern.size())),
        trailing_(trailing < kMaxTrailing ? trailing : kMaxTrailing) {}

  void reset() { matched_ = 0; }
  int matched() const { return matched_; }
  int trailing() const { return trailing_; }

  // Offers one stream byte. A byte that breaks a partial match is not tried again as the start
  // of the pattern. Once the pattern is complete its trailing bytes come straight from source
  // (nextByte()); a 0xFF among them abandons the marker and the bytes read for it are dropped.
  // text (trailing() + 1 bytes) is written only when the marker completes, so an abandoned
  // marker never leaves an unterminated text behind.
  template <class Source>
  MarkerResult offer(int byte, Source& source, char* text) {
    if (byte != static_cast<unsigned char>(pattern_[matched_])) {
      matched_ = 0;
      return MarkerResult::None;
    }
    if (++matched_ < length_) return MarkerResult::None;
    // Whatever the trailing bytes hold, the next byte starts a fresh match.
    matched_ = 0;
    char scratch[kMaxTrailing];
    for (int n = 0; n < trailing_; ++n) {
      int b = source.nextByte();
      if (b < 0) return MarkerResult::EndOfData;
      if (b == 0xFF) return MarkerResult::None;
      scratch[n] = static_cast<char>(b);
    }
    std::memcpy(text, scratch, static_cast<size_t>(trailing_));
    text[trailing_] = '\0';
    return MarkerResult::Complete;
  }

 private:
  const char* pattern_;
  int length_;
  int trailing_;
  int matched_ = 0;
};

}  // namespace arv
