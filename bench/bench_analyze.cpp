// arvtool analyze: the analysis file (109-byte lines) of a synthetic drive log.
#include "log_command_bench.h"

ARV_LOG_COMMAND_BENCHMARK(analyzeLog, {"analyze"}, {"-o", "OUT"});

BENCHMARK_MAIN();
