// arvtool knock and trip: a synthetic drive log played through the knock map and the trip
// computer at full speed.
#include "log_command_bench.h"

ARV_LOG_COMMAND_BENCHMARK(knockTable, {"knock"});
ARV_LOG_COMMAND_BENCHMARK(tripValues, {"trip"});

BENCHMARK_MAIN();
