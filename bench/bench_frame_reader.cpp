// Reading and decoding a one-hour data log (61,200 frames of the engine model, with its time and
// mark records and corrupted frames) as the log analysis does: frames per second on one core.
#include <benchmark/benchmark.h>

#include <cstdio>

#include "acquisition/log_frames.h"
#include "acquisition/ring_buffer.h"
#include "decoding/adc_channels.h"
#include "decoding/engine_values.h"
#include "platform/clock.h"
#include "sim/synth_log.h"

namespace {

using namespace arv;

std::FILE* oneHourLog() {
  static std::FILE* log = [] {
    std::FILE* f = std::tmpfile();
    sim::SynthLogOptions options;
    options.seconds = 3600;
    sim::SynthLogWriter writer(options);
    if (f == nullptr || writer.write(f) != 0) std::abort();
    return f;
  }();
  return log;
}

void readAndDecodeOneHourLog(benchmark::State& state) {
  std::FILE* log = oneHourLog();
  Settings settings = sim::synthLogSettings();
  ChannelState channels;
  setUpChannels(channels, settings);
  const DecodeUnits units{settings.temperScale, settings.kphOrMph, settings.transType};
  RingBuffer ring;
  FrameSource source(ring, systemClock());
  int64_t frames = 0;
  for (auto _ : state) {
    std::rewind(log);
    LogFrames reader(source, log);
    while (reader.nextGood()) {
      convertChannels(channels, reader.payload().data(), settings.userDevices, false);
      EngineValues values = decodeEngineValues(reader.payload().data(), units);
      benchmark::DoNotOptimize(values);
      ++frames;
    }
  }
  state.counters["frames/s"] =
      benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
  state.counters["frames/log"] =
      static_cast<double>(frames) / static_cast<double>(state.iterations());
}

BENCHMARK(readAndDecodeOneHourLog)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
