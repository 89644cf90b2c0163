// Random access to the bytes of an analysis file, whether on disk or in memory; the view and the
// quarter-mile computation address lines by index × 109 through it.
#pragma once

#include <cstddef>
#include <string>
#include <utility>

namespace arv {

class LineStore {
 public:
  virtual ~LineStore() = default;
  // Copies up to n bytes from offset; returns how many came back (fewer at the end).
  virtual size_t read(long offset, char* data, size_t n) = 0;
  // Overwrites n bytes at offset; false when the write failed.
  virtual bool write(long offset, const char* data, size_t n) = 0;
  virtual long size() = 0;
};

// Lines held in memory, e.g. built with open_memstream for the command-line tool.
class MemoryLineStore : public LineStore {
 public:
  MemoryLineStore() = default;
  explicit MemoryLineStore(std::string bytes) : bytes_(std::move(bytes)) {}

  size_t read(long offset, char* data, size_t n) override;
  bool write(long offset, const char* data, size_t n) override;
  long size() override { return static_cast<long>(bytes_.size()); }

  const std::string& bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

}  // namespace arv
