// A disk that fills up: every whole-file replacement of the process writes through it while it
// is installed, and after `room` bytes each write fails with ENOSPC (or the sync does, with
// failSync).
#pragma once

#include <stdio.h>
#include <sys/types.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>

#include "platform/file_replace.h"

namespace arv::test {

// A stream whose every write fails as on a full disk (what it buffered is lost at its close).
inline std::FILE* fullDiskStream() {
  cookie_io_functions_t io{};
  io.write = [](void*, const char*, size_t) -> ssize_t {
    errno = ENOSPC;
    return -1;
  };
  return ::fopencookie(nullptr, "w", io);
}

class FailingWriter : public FileWriter {
 public:
  explicit FailingWriter(size_t room, bool failSync = false)
      : room_(room), failSync_(failSync), scope_(*this) {}

  ssize_t write(int fd, const void* data, size_t size) override {
    if (room_ == 0) {
      errno = ENOSPC;
      return -1;
    }
    const size_t n = size < room_ ? size : room_;
    const ssize_t written = FileWriter::write(fd, data, n);
    if (written > 0) room_ -= static_cast<size_t>(written);
    return written;
  }
  int sync(int fd) override {
    if (!failSync_) return FileWriter::sync(fd);
    errno = ENOSPC;
    return -1;
  }

 private:
  size_t room_;
  bool failSync_;
  ScopedFileWriter scope_;
};

}  // namespace arv::test
