// arvtool dump: the space-aligned text dump (.ARV) of a synthetic drive log.
#include "log_command_bench.h"

ARV_LOG_COMMAND_BENCHMARK(dumpLogText, {"dump"}, {"-o", "OUT"});

BENCHMARK_MAIN();
