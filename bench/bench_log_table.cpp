// Building the log table of a one-hour log (61,200 analysis lines): reading its columns from the
// analysis lines and placing them in the cells, as the window does for a newly shown log, and the
// cells alone, as it does after a change of its choices; from memory and from the analysis file.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <memory>

#include "analysis/analysis_file.h"
#include "analysis/log_table/log_table.h"
#include "synth_log_bench.h"

namespace {

using namespace arv;

bench::SynthLogLines& oneHourLines() {
  static bench::SynthLogLines lines = bench::synthLogLines(bench::kOneHour);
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
  bench::SynthLogLines& lines = oneHourLines();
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
  bench::SynthLogLines& lines = oneHourLines();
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
  bench::SynthLogLines& lines = oneHourLines();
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
