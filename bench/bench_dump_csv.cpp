// arvtool dump --csv: the comma-separated dump of a synthetic drive log.
#include "log_command_bench.h"

ARV_LOG_COMMAND_BENCHMARK(dumpLogCsv, {"dump"}, {"--csv", "-o", "OUT"});

BENCHMARK_MAIN();
