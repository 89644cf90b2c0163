// A large stdio buffer for streams that receive a whole log's worth of text: one write per
// megabyte instead of one per 4 KB.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>

namespace arv {

constexpr size_t kOutputBufferBytes = size_t{1} << 20;

// The buffer of one stream; it must outlive the stream's last write and its close.
class OutputBuffer {
 public:
  // Only before the first write to out. A failure leaves the stream's own buffer, which works as
  // well, only slower.
  void attachTo(std::FILE* out) {
    if (!bytes_) bytes_ = std::make_unique_for_overwrite<char[]>(kOutputBufferBytes);
    (void)std::setvbuf(out, bytes_.get(), _IOFBF, kOutputBufferBytes);
  }

 private:
  std::unique_ptr<char[]> bytes_;
};

// Standard output's buffer lives to the end of the program, where the C library flushes it.
inline void useLargeStdoutBuffer() {
  static OutputBuffer buffer;
  buffer.attachTo(stdout);
}

}  // namespace arv
