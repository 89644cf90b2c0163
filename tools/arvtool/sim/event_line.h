// The simulator's event lines: one printf-style line each, flushed at once so that a test
// reading the output sees every event as it happens.
#pragma once

#include <cstdarg>
#include <cstdio>

namespace arv::sim {

// Writes one formatted line to out (nothing when out is null) and flushes it.
void vprintEventLine(std::FILE* out, const char* format, va_list args);

}  // namespace arv::sim
