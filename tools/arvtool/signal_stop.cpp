// The stop flag behind SIGINT, SIGTERM and SIGHUP. A signal handler can reach only static storage.
#include "signal_stop.h"

#include <csignal>

#include "platform/file_replace.h"

namespace arv::tool {

namespace {
std::atomic<bool> stopRequested{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void onStopSignal(int) { stopRequested.store(true); }

extern "C" void onEndingSignal(int sig) {
  removeUnfinishedReplacements();
  // Ended by the signal itself, so that the parent sees how it ended. Neither can fail for the
  // signal being handled, and a handler has no one to tell.
  (void)std::signal(sig, SIG_DFL);
  (void)std::raise(sig);
}

void installHandler(void (*handler)(int)) {
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
  sigaction(SIGHUP, &action, nullptr);  // the terminal went away: end as cleanly as on Ctrl-C
}
}  // namespace

const std::atomic<bool>& installStopSignals() {
  installHandler(onStopSignal);
  return stopRequested;
}

void installCleanupSignals() { installHandler(onEndingSignal); }

}  // namespace arv::tool
