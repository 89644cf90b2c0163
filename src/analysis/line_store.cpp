// The in-memory line store.
#include "analysis/line_store.h"

#include <algorithm>
#include <cstring>

namespace arv {

// Keeps the whole file in one string addressed by byte offset; reads stop at its end, while writes
// can extend it.
size_t MemoryLineStore::read(long offset, char* data, size_t n) {
  if (offset < 0 || offset >= size()) return 0;
  size_t count = std::min(n, bytes_.size() - static_cast<size_t>(offset));
  std::memcpy(data, bytes_.data() + offset, count);
  return count;
}

bool MemoryLineStore::write(long offset, const char* data, size_t n) {
  if (offset < 0) return false;
  size_t end = static_cast<size_t>(offset) + n;
  // Any gap becomes spaces: 5 bytes written at 12 into 10 give 17, with 10 and 11 blank.
  if (end > bytes_.size()) bytes_.resize(end, ' ');
  std::memcpy(bytes_.data() + offset, data, n);
  return true;
}

}  // namespace arv
