// SIGINT, SIGTERM and SIGHUP as a stop flag for the long-running commands (simulate, record).
#pragma once

#include <atomic>

namespace arv::tool {

// Installs handlers for SIGINT, SIGTERM and SIGHUP that set the returned flag; the commands poll
// it.
const std::atomic<bool>& installStopSignals();

}  // namespace arv::tool
