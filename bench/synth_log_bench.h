// The one-hour synthetic logs the display benchmarks work on: the log written to a file, the
// analysis context a display reads it with, and its analysis lines built in memory.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "acquisition/byte_source.h"
#include "acquisition/ring_buffer.h"
#include "analysis/analysis_build.h"
#include "analysis/line_store.h"
#include "decoding/adc_channels.h"
#include "platform/clock.h"
#include "sim/synth_log.h"

namespace arv::bench {

constexpr int kOneHour = 3600;

// Writes the synthetic drive log of `seconds` seconds to path; aborts when it cannot.
inline void writeSynthLog(const std::string& path, int seconds, uint64_t seed = 1) {
  sim::SynthLogOptions options;
  options.seconds = seconds;
  options.seed = seed;
  sim::SynthLogWriter writer(options);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  const bool written = writer.write(f) == 0;
  if (std::fclose(f) != 0 || !written) std::abort();
}

// The program-wide pieces an analysis build reads a log with, on the synthetic log's settings.
struct SynthAnalysisContext {
  Settings settings = sim::synthLogSettings();
  RingBuffer ring;
  FrameSource source{ring, systemClock()};
  ChannelState channels;
  AnalysisContext context{settings, source, channels, nullptr};

  SynthAnalysisContext() { setUpChannels(channels, settings); }
};

struct SynthLogLines {
  MemoryLineStore store;
  AnalysisBuildResult built;
};

// The analysis lines of the synthetic log of `seconds` seconds, built in memory; the log itself
// lives in a temporary file only while they are built.
inline SynthLogLines synthLogLines(int seconds, uint64_t seed = 1) {
  char logPath[] = "/tmp/bench_synth_log_XXXXXX";
  const int fd = ::mkstemp(logPath);
  if (fd < 0 || ::close(fd) != 0) std::abort();
  writeSynthLog(logPath, seconds, seed);
  SynthAnalysisContext analysis;
  char* data = nullptr;
  size_t size = 0;
  std::FILE* memory = ::open_memstream(&data, &size);
  if (memory == nullptr) std::abort();
  AnalysisBuildResult built = buildAnalysisFile(logPath, memory, analysis.context);
  const bool closed = std::fclose(memory) == 0;
  std::remove(logPath);
  if (!closed || !built.ok()) std::abort();
  SynthLogLines lines{MemoryLineStore(std::string(data, size)), std::move(built)};
  std::free(data);
  return lines;
}

}  // namespace arv::bench
