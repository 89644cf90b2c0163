// The system's error texts through strerror_r, which leaves strerror's static buffer alone.
#include "platform/error_text.h"

#include <cstring>

namespace arv {

namespace {

// GNU strerror_r returns the text (maybe a constant of its own); the POSIX one fills BUFFER.
[[maybe_unused]] const char* textOf(const char* returned, const char* /*buffer*/) {
  return returned;
}
[[maybe_unused]] const char* textOf(int returned, const char* buffer) {
  return returned == 0 ? buffer : "Unknown error";
}

}  // namespace

std::string errorText(int error) {
  char buffer[256] = {};
  return textOf(strerror_r(error, buffer, sizeof buffer), buffer);
}

}  // namespace arv
