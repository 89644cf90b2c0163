// SIGINT, SIGTERM and SIGHUP as a stop flag for the long-running commands (simulate, record).
#pragma once

#include <atomic>

namespace arv::tool {

// Installs handlers for SIGINT, SIGTERM and SIGHUP that set the returned flag; the commands poll
// it.
const std::atomic<bool>& installStopSignals();

// For every other command: SIGINT, SIGTERM and SIGHUP still end it at once, but remove the new
// files of unfinished replacements first, so that no half-written temporary is left behind.
void installCleanupSignals();

}  // namespace arv::tool
