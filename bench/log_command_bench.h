// One arvtool log command over a synthetic log, run as a child process per iteration: the
// figure a user waits for (start-up, reading, decoding, formatting, writing). Reports the good
// frames per second and the child's peak resident memory, so a run over logs of two lengths
// shows that memory stays flat in the length of the log.
#pragma once

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "sim/synth_log.h"

extern char** environ;

namespace arv::bench {

struct SynthLog {
  std::string path;
  int goodFrames = 0;
};

// The drive log of `seconds` seconds (seed 1), written once per length into the temp folder.
inline const SynthLog& synthLog(int seconds) {
  static std::map<int, SynthLog> logs;
  auto found = logs.find(seconds);
  if (found != logs.end()) return found->second;
  const char* tmp = std::getenv("TMPDIR");
  SynthLog log;
  log.path = std::string(tmp != nullptr ? tmp : "/tmp") + "/arv_bench_" +
             std::to_string(::getpid()) + "_" + std::to_string(seconds) + ".dat";
  sim::SynthLogOptions options;
  options.seconds = seconds;
  sim::SynthLogWriter writer(options);
  std::FILE* out = std::fopen(log.path.c_str(), "wb");
  if (out == nullptr || writer.write(out) != 0 || std::fclose(out) != 0) std::abort();
  log.goodFrames = writer.stats().goodFrames();
  static const bool removeAtExit = [] {
    std::atexit([] {
      for (const auto& [length, l] : logs) std::remove(l.path.c_str());
    });
    return true;
  }();
  (void)removeAtExit;
  return logs.emplace(seconds, log).first->second;
}

// Runs arvtool with args, its standard output thrown away; aborts unless it succeeds. The tool is
// the one of this build, or $ARVTOOL (to compare another build on the same logs). Returns the
// child's peak resident memory in KB.
inline long runArvtool(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  const char* chosen = std::getenv("ARVTOOL");
  std::string tool = chosen != nullptr ? chosen : ARV_BENCH_ARVTOOL;
  argv.push_back(tool.data());
  std::vector<std::string> copies = args;
  for (std::string& a : copies) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, tool.c_str(), &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  rusage usage{};
  if (spawned != 0 || ::wait4(pid, &status, 0, &usage) != pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    std::fprintf(stderr, "arvtool failed\n");
    std::abort();
  }
  return usage.ru_maxrss;
}

// state.range(0): the log's length in seconds. before and after go around the log's path;
// "OUT" in after stands for a scratch output file.
inline void benchLogCommand(benchmark::State& state, const std::vector<std::string>& before,
                            const std::vector<std::string>& after = {}) {
  const SynthLog& log = synthLog(static_cast<int>(state.range(0)));
  std::vector<std::string> args = before;
  args.push_back(log.path);
  const std::string out = log.path + ".out";
  for (const std::string& a : after) args.push_back(a == "OUT" ? out : a);
  long peakKb = 0;
  for (auto _ : state) peakKb = std::max(peakKb, runArvtool(args));
  std::remove(out.c_str());
  state.counters["frames/s"] = benchmark::Counter(
      static_cast<double>(log.goodFrames) * static_cast<double>(state.iterations()),
      benchmark::Counter::kIsRate);
  state.counters["frames"] = log.goodFrames;
  // This command's own largest run: the same figure for a short and a long log is flat memory.
  state.counters["peak_MB"] = static_cast<double>(peakKb) / 1024.0;
}

}  // namespace arv::bench

// One benchmark over the half-hour and the one-hour log: wall time of one run, three runs, and
// their best ("_min").
#define ARV_LOG_COMMAND_BENCHMARK(name, ...)                                              \
  void name(benchmark::State& state) { arv::bench::benchLogCommand(state, __VA_ARGS__); } \
  BENCHMARK(name)                                                                         \
      ->Arg(1800)                                                                         \
      ->Arg(3600)                                                                         \
      ->Unit(benchmark::kMillisecond)                                                     \
      ->UseRealTime()                                                                     \
      ->Iterations(1)                                                                     \
      ->Repetitions(3)                                                                    \
      ->ComputeStatistics("min", [](const std::vector<double>& v) {                       \
        return *std::min_element(v.begin(), v.end());                                     \
      })

// Memory in the length of the log: one run over the one-hour and the ten-hour log each; the two
// peak_MB figures are equal when memory is flat.
#define ARV_LOG_COMMAND_MEMORY_BENCHMARK(name, ...)                                       \
  void name(benchmark::State& state) { arv::bench::benchLogCommand(state, __VA_ARGS__); } \
  BENCHMARK(name)                                                                         \
      ->Arg(3600)                                                                         \
      ->Arg(36000)                                                                        \
      ->Unit(benchmark::kMillisecond)                                                     \
      ->UseRealTime()                                                                     \
      ->Iterations(1)
