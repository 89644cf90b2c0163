// The peak memory of every log command over a one-hour and a ten-hour synthetic drive log: the
// same figure for both lengths means the command's memory is flat in the log's length.
#include "log_command_bench.h"

ARV_LOG_COMMAND_MEMORY_BENCHMARK(analyzeMemory, {"analyze"}, {"-o", "OUT"});
ARV_LOG_COMMAND_MEMORY_BENCHMARK(dumpTextMemory, {"dump"}, {"-o", "OUT"});
ARV_LOG_COMMAND_MEMORY_BENCHMARK(dumpCsvMemory, {"dump", "--csv"}, {"-o", "OUT"});
ARV_LOG_COMMAND_MEMORY_BENCHMARK(decodeMemory, {"decode"});
ARV_LOG_COMMAND_MEMORY_BENCHMARK(knockMemory, {"knock"});
ARV_LOG_COMMAND_MEMORY_BENCHMARK(tripMemory, {"trip"});
ARV_LOG_COMMAND_MEMORY_BENCHMARK(quarterMemory, {"quarter"}, {"--start", "1"});
ARV_LOG_COMMAND_MEMORY_BENCHMARK(graphMemory, {"graph"}, {"-o", "OUT"});

BENCHMARK_MAIN();
