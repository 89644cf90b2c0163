// Large stdio buffers for streams that receive a whole log's worth of text (one write per
// megabyte instead of one per 4 KB) and for logs read front to back.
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

constexpr size_t kReadBufferBytes = size_t{1} << 16;

// The read buffer of one log stream, which must outlive the stream's close. The buffer is handed
// to setvbuf: one the C library allocates itself keeps the file's block size, whatever size it
// is asked for.
class ReadBuffer {
 public:
  // Only before the first read from in; a failure leaves the stream's own buffer.
  void attachTo(std::FILE* in) {
    if (!bytes_) bytes_ = std::make_unique_for_overwrite<char[]>(kReadBufferBytes);
    (void)std::setvbuf(in, bytes_.get(), _IOFBF, kReadBufferBytes);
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
