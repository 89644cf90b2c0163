// Event lines of the simulator and its flash loader.
#include "sim/event_line.h"

namespace arv::sim {

void vprintEventLine(std::FILE* out, const char* format, va_list args) {
  if (out == nullptr) return;
  // A reader of the events that went away does not stop the simulated ECM.
  (void)std::vfprintf(out, format, args);
  (void)std::fputc('\n', out);
  (void)std::fflush(out);
}

}  // namespace arv::sim
