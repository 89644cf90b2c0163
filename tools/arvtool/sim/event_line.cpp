// Event lines of the simulator and its flash loader.
#include "sim/event_line.h"

namespace arv::sim {

void vprintEventLine(std::FILE* out, const char* format, va_list args) {
  if (out == nullptr) return;
  std::vfprintf(out, format, args);
  std::fputc('\n', out);
  std::fflush(out);
}

}  // namespace arv::sim
