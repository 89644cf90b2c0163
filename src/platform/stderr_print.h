// The programs' messages on standard error.
#pragma once

namespace arv {

// fprintf to stderr. A message that cannot be written there has nowhere else to go, so a failure
// is not looked at (a write error on stderr changes nothing the program does).
[[gnu::format(printf, 1, 2)]] void printStderr(const char* format, ...);

}  // namespace arv
