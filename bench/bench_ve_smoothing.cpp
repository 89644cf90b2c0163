// Time of one smoothing of the learned VE table, as done before each write of a new image.
#include <benchmark/benchmark.h>

#include "velearn/ve_smoothing.h"

namespace {

// A learned-looking table: VE rising with load and speed, with uneven corrections.
arv::VeGridCells learnedTable(int rows) {
  arv::VeGridCells grid{};
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= 14; ++j) {
      grid[i][j] =
          static_cast<std::uint32_t>(60 + 3 * i + 6 * j - (i * j) / 10 + (i * 37 + j * 11) % 9 - 4);
    }
  }
  return grid;
}

void smoothLearnedVe(benchmark::State& state) {
  const bool extended = state.range(0) != 0;
  const int factor = static_cast<int>(state.range(1));
  const arv::VeGridCells table = learnedTable(extended ? 35 : 32);
  for (auto _ : state) {
    arv::VeGridCells grid = table;
    benchmark::DoNotOptimize(arv::smoothLearnedVe(grid, extended, factor));
    benchmark::DoNotOptimize(grid);
  }
}
BENCHMARK(smoothLearnedVe)
    ->ArgNames({"extended", "factor"})
    ->Args({0, 12})
    ->Args({1, 12})
    ->Args({0, 1})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
