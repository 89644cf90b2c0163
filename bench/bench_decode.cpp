// arvtool decode: one JSON line per good frame of a synthetic drive log.
#include "log_command_bench.h"

ARV_LOG_COMMAND_BENCHMARK(decodeLog, {"decode"});

BENCHMARK_MAIN();
