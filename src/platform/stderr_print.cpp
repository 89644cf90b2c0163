// Messages on standard error, whose own failures have nowhere to be told.
#include "platform/stderr_print.h"

#include <cstdarg>
#include <cstdio>

namespace arv {

void printStderr(const char* format, ...) {
  va_list args;
  va_start(args, format);
  (void)std::vfprintf(stderr, format, args);
  va_end(args);
}

}  // namespace arv
