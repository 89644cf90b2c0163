// CPU cost of the communication thread while it records a data log from the simulated ECM over a
// pseudo-terminal: a few seconds of stream, extrapolated to CPU seconds per minute of stream.
// The goal is below 1% of one core (0.6 s per minute).
#include <benchmark/benchmark.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "acquisition/comm_thread.h"
#include "acquisition/log_recorder.h"
#include "config/settings.h"
#include "sim/ecm_simulator.h"
#include "sim/engine_model.h"

namespace {

// CPU time a thread of this process has used, in seconds: the scheduler's nanosecond count where
// the kernel keeps it, else user + system ticks.
double threadCpuSeconds(int tid) {
  std::string task = "/proc/self/task/" + std::to_string(tid);
  std::ifstream schedstat(task + "/schedstat");
  unsigned long long runNs = 0;
  if (schedstat >> runNs) return static_cast<double>(runNs) / 1e9;
  std::ifstream stat(task + "/stat");
  std::string line;
  std::getline(stat, line);
  size_t close = line.rfind(')');
  if (close == std::string::npos) return 0;
  std::istringstream fields(line.substr(close + 2));
  std::string skip;
  for (int i = 0; i < 11; ++i) fields >> skip;  // state .. cmajflt
  unsigned long long utime = 0, stime = 0;
  fields >> utime >> stime;
  return static_cast<double>(utime + stime) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

bool waitFor(const std::function<bool()>& done, int timeoutMs) {
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (!done()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void commThreadRecordingStream(benchmark::State& state) {
  const int streamSeconds = static_cast<int>(state.range(0));
  char dirName[] = "/tmp/arv_bench_XXXXXX";
  if (mkdtemp(dirName) == nullptr) {
    state.SkipWithError("no scratch folder");
    return;
  }
  std::string dir = dirName;
  std::string link = dir + "/ecm";

  for (auto _ : state) {
    arv::sim::SimulatorOptions options;
    options.linkPath = link;
    arv::sim::EngineModel model(7, arv::sim::Scenario::Drive);
    arv::sim::EcmSimulator simulator(
        options, [&model] { return model.next(); }, nullptr, arv::systemClock());
    std::atomic<bool> stopSimulator{false};
    std::thread simThread([&] { simulator.run(stopSimulator); });
    struct stat st {};
    if (!waitFor([&] { return ::stat(link.c_str(), &st) == 0; }, 5000)) {
      stopSimulator = true;
      simThread.join();
      state.SkipWithError("simulator did not start");
      break;
    }

    arv::RingBuffer ring;
    arv::Settings settings;
    arv::CommThread comm(ring, arv::systemClock());
    arv::LogRecorder recorder(comm, arv::systemClock());
    arv::CommCallbacks callbacks;
    callbacks.logWriteError = [&recorder] { recorder.handleWriteError(); };
    comm.setCallbacks(std::move(callbacks));
    comm.start();
    recorder.open(dir + "/bench.dat", settings);
    comm.requestLinkState(arv::LinkState::Reopen, link);
    waitFor([&] { return comm.bytesReceived() > 0; }, 5000);

    // A reader drains the ring as the display thread would, so the ring never overflows.
    std::atomic<bool> stopReader{false};
    std::thread reader([&] {
      while (!stopReader) {
        while (ring.read() >= 0) {
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });

    double cpuBefore = threadCpuSeconds(comm.threadId());
    uint64_t bytesBefore = comm.bytesReceived();
    auto wallBefore = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(streamSeconds));
    double cpu = threadCpuSeconds(comm.threadId()) - cpuBefore;
    double wall =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
    uint64_t bytes = comm.bytesReceived() - bytesBefore;

    comm.requestLinkState(arv::LinkState::Closed, std::nullopt);
    recorder.close();
    comm.stop();
    stopReader = true;
    reader.join();
    stopSimulator = true;
    simThread.join();

    state.SetIterationTime(wall);
    state.counters["cpu_s_per_min"] = cpu / wall * 60.0;
    state.counters["pct_of_core"] = cpu / wall * 100.0;
    state.counters["bytes_per_s"] = static_cast<double>(bytes) / wall;
  }
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

BENCHMARK(commThreadRecordingStream)
    ->Arg(4)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
