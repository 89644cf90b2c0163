// Building the log table of a one-hour log (61,200 analysis lines): reading its columns from the
// analysis lines and placing them in the cells, as the window does for a newly shown log, and the
// cells alone, as it does after a change of its choices; from memory and from the analysis file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "acquisition/byte_source.h"
#include "acquisition/ring_buffer.h"
#include "analysis/analysis_build.h"
#include "analysis/analysis_file.h"
#include "analysis/log_table/log_table.h"
#include "decoding/adc_channels.h"
#include "platform/clock.h"
#include "sim/synth_log.h"

namespace {

using namespace arv;

struct OneHourLines {
  MemoryLineStore store;
  AnalysisBuildResult built;
};

OneHourLines& oneHourLines() {
  static OneHourLines lines = [] {
    char logPath[] = "/tmp/bench_log_table_XXXXXX";
    const int fd = ::mkstemp(logPath);
    std::FILE* f = fd >= 0 ? ::fdopen(fd, "wb") : nullptr;
    sim::SynthLogOptions options;
    options.seconds = 3600;
    sim::SynthLogWriter writer(options);
    if (f == nullptr || writer.write(f) != 0 || std::fclose(f) != 0) std::abort();

    Settings settings = sim::synthLogSettings();
    RingBuffer ring;
    FrameSource source(ring, systemClock());
    ChannelState channels;
    setUpChannels(channels, settings);
    AnalysisContext context{settings, source, channels, nullptr};
    char* data = nullptr;
    size_t size = 0;
    std::FILE* memory = ::open_memstream(&data, &size);
    if (memory == nullptr) std::abort();
    AnalysisBuildResult built = buildAnalysisFile(logPath, memory, context);
    std::fclose(memory);
    std::remove(logPath);
    if (!built.ok()) std::abort();
    OneHourLines out{MemoryLineStore(std::string(data, size)), std::move(built)};
    std::free(data);
    return out;
  }();
  return lines;
}

// The wideband's error against the commanded AFR with every filter on: the most work per line.
constexpr LogTableOptions kFiltered{.target = TableTarget::Ratio,
                                    .tpsLow = 5,
                                    .tpsHigh = 100,
                                    .minCoolant = 60,
                                    .noEnrichment = true,
                                    .loop = TableLoop::OpenOnly};

void tableOfANewLog(benchmark::State& state) {
  OneHourLines& lines = oneHourLines();
  long filled = 0;
  for (auto _ : state) {
    const TableLines columns = TableLines::fromLines(lines.store, lines.built);
    const LogTable table = buildLogTable(columns, kFiltered);
    filled = static_cast<long>(std::count_if(table.cellOfLine().begin(), table.cellOfLine().end(),
                                             [](int cell) { return cell >= 0; }));
    benchmark::DoNotOptimize(table.cell(0, 0));
  }
  state.counters["lines"] = static_cast<double>(lines.built.lines);
  state.counters["placed"] = static_cast<double>(filled);
}

// The same from the analysis file on disk, as the window reads it.
void tableOfANewLogOnDisk(benchmark::State& state) {
  OneHourLines& lines = oneHourLines();
  std::unique_ptr<AnalysisFile> file = AnalysisFile::create("/tmp/", std::time(nullptr));
  const std::string& bytes = lines.store.bytes();
  if (!file || !file->write(0, bytes.data(), bytes.size())) std::abort();
  for (auto _ : state) {
    const LogTable table = buildLogTable(TableLines::fromLines(*file, lines.built), kFiltered);
    benchmark::DoNotOptimize(table.cell(0, 0));
  }
  state.counters["lines"] = static_cast<double>(lines.built.lines);
}

void tableAfterAChoice(benchmark::State& state) {
  OneHourLines& lines = oneHourLines();
  const TableLines columns = TableLines::fromLines(lines.store, lines.built);
  for (auto _ : state) {
    const LogTable table = buildLogTable(columns, kFiltered);
    benchmark::DoNotOptimize(table.cell(0, 0));
  }
  state.counters["lines"] = static_cast<double>(columns.count());
}

BENCHMARK(tableOfANewLog)->Unit(benchmark::kMillisecond);
BENCHMARK(tableOfANewLogOnDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(tableAfterAChoice)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
