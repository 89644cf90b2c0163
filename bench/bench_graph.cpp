// arvtool graph: the whole synthetic drive log drawn as an SVG picture of the default channels.
#include "log_command_bench.h"

ARV_LOG_COMMAND_BENCHMARK(graphWholeLog, {"graph"}, {"-o", "OUT"});

BENCHMARK_MAIN();
