// arvtool quarter: the quarter-mile run from the first line of a synthetic drive log.
#include "log_command_bench.h"

ARV_LOG_COMMAND_BENCHMARK(quarterRun, {"quarter"}, {"--start", "1"});

BENCHMARK_MAIN();
