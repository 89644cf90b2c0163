// The progress bar of a pass over a log: its range from the size of the log, one step per 17
// frames.
#pragma once

#include <cstdio>

#include "analysis/analysis_context.h"

namespace arv {

// Starts the bar, when there is one, for a pass over the open log.
void beginLogProgress(ProgressSink* progress, std::FILE* log);

}  // namespace arv
