// An owned stdio stream: closed when its owner goes, or by close() where the result matters (an
// output's buffered bytes are written out there, so a full disk shows only at that point).
#pragma once

#include <cstdio>
#include <utility>

namespace arv {

class UniqueFile {
 public:
  UniqueFile() = default;
  explicit UniqueFile(std::FILE* file) : file_(file) {}
  UniqueFile(UniqueFile&& other) noexcept : file_(other.release()) {}
  UniqueFile& operator=(UniqueFile&& other) noexcept {
    reset(other.release());
    return *this;
  }
  UniqueFile(const UniqueFile&) = delete;
  UniqueFile& operator=(const UniqueFile&) = delete;
  // A stream still open here is one whose close has nothing left to report: an input, or an
  // output abandoned after its failure was already told.
  ~UniqueFile() { reset(); }

  std::FILE* get() const { return file_; }
  explicit operator bool() const { return file_ != nullptr; }

  // Gives the stream up without closing it.
  std::FILE* release() { return std::exchange(file_, nullptr); }

  // Closes what it holds and takes FILE over.
  void reset(std::FILE* file = nullptr) {
    if (file_ != nullptr) (void)std::fclose(file_);
    file_ = file;
  }

  // Closes the stream; false when closing (writing out what was buffered) failed, or when none
  // was open.
  [[nodiscard]] bool close() {
    std::FILE* file = release();
    return file != nullptr && std::fclose(file) == 0;
  }

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace arv
