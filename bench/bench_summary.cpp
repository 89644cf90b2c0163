// arvtool summary over 100 synthetic ten-minute drive logs on 1, 2, 4 and 8 worker threads: logs
// a second, and the speed-up over one worker as a share of linear ("efficiency").
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "log_command_bench.h"
#include "sim/synth_log.h"

namespace {

constexpr int kLogs = 100;
constexpr int kLogSeconds = 600;

// The logs, written once (seeds 1 to 100) into the temp folder and removed at exit.
const std::vector<std::string>& summaryLogs() {
  // The exit handler below walks this same vector. It is constructed before std::atexit is called,
  // so it is destroyed only after the handler has run.
  static std::vector<std::string> paths;
  if (!paths.empty()) return paths;
  const char* tmp = std::getenv("TMPDIR");
  // The process id keeps the files of two simultaneous runs apart.
  const std::string stem = std::string(tmp != nullptr ? tmp : "/tmp") + "/arv_bench_summary_" +
                           std::to_string(::getpid()) + "_";
  for (int i = 1; i <= kLogs; ++i) {
    arv::sim::SynthLogOptions options;
    options.seconds = kLogSeconds;
    options.seed = static_cast<uint64_t>(i);
    arv::sim::SynthLogWriter writer(options);
    paths.push_back(stem + std::to_string(i) + ".dat");
    std::FILE* out = std::fopen(paths.back().c_str(), "wb");
    // fclose is checked too, since buffered bytes may fail to reach the disk only then.
    if (out == nullptr || writer.write(out) != 0 || std::fclose(out) != 0) std::abort();
  }
  std::atexit([] {
    for (const std::string& p : paths) std::remove(p.c_str());
  });
  return paths;
}

// Mean seconds per run with one worker; stays 0 when that case is filtered out, and the ratios are
// then not reported.
double oneWorkerSeconds = 0;

void summaryOfLogs(benchmark::State& state) {
  const auto workers = static_cast<int>(state.range(0));
  std::vector<std::string> args = {"summary", "--csv", "-j", std::to_string(workers)};
  // The first call writes the logs, here ahead of the timed loop.
  for (const std::string& p : summaryLogs()) args.push_back(p);
  double seconds = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    arv::bench::runArvtool(args);
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  }
  const double perRun = seconds / static_cast<double>(state.iterations());
  if (workers == 1) oneWorkerSeconds = perRun;
  state.counters["logs/s"] = kLogs / perRun;
  if (oneWorkerSeconds > 0) {
    state.counters["speedup"] = oneWorkerSeconds / perRun;
    // If one worker takes 8 s and four take 2.5 s, the speed-up is 3.2 and the efficiency 0.8.
    state.counters["efficiency"] = oneWorkerSeconds / perRun / workers;
  }
}

}  // namespace

// Arg(1) stays first because the later cases divide its time by theirs. Real time is used since
// the work runs in a child process.
BENCHMARK(summaryOfLogs)
    ->Arg(1)
    ->Arg(2)
    ->Arg(4)
    ->Arg(8)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(3);

BENCHMARK_MAIN();
