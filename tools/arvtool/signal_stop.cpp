// The stop flag behind SIGINT, SIGTERM and SIGHUP. A signal handler can reach only static storage.
#include "signal_stop.h"

#include <csignal>

namespace arv::tool {

namespace {
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onStopSignal(int) { stopRequested.store(true); }
}  // namespace

const std::atomic<bool>& installStopSignals() {
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);  // the terminal went away: end as cleanly as on Ctrl-C
  return stopRequested;
}

}  // namespace arv::tool
