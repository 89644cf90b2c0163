// The self-pipe behind the stop signals.
#include "shell/stop_signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>

namespace arv {
namespace {

// Turns a stop signal into an ordinary event: the handler writes to a pipe, and a notifier on its
// read end calls onStop from the event loop. The pipe is static, so it also marks whether an
// instance is active.
constexpr std::array kStopSignals{SIGTERM, SIGINT, SIGHUP};

// A signal handler can reach only static storage.
int pipeFds[2] = {-1, -1};

extern "C" void onStopSignal(int) {
  // write may change errno, and the interrupted code may be about to read it.
  const int saved = errno;
  const char byte = 1;
  // A full pipe already holds a stop; write(2) is async-signal-safe.
  ssize_t written = ::write(pipeFds[1], &byte, 1);
  (void)written;
  errno = saved;
}

}  // namespace

StopSignals::StopSignals(std::function<void()> onStop) : onStop_(std::move(onStop)) {
  // A second instance stops here with no notifier, so its destructor leaves the first one's
  // handlers and pipe alone.
  if (pipeFds[0] >= 0 || ::pipe2(pipeFds, O_NONBLOCK | O_CLOEXEC) != 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(pipeFds[0], QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    char drain[64];
    // Empties the pipe until the non-blocking read fails, so several pending signals give one
    // onStop.
    while (::read(pipeFds[0], drain, sizeof drain) > 0) {
    }
    if (onStop_) onStop_();
  });
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
}

StopSignals::~StopSignals() {
  if (!notifier_) return;
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  // Handlers go before the pipe closes, or a signal could write to a closed descriptor.
  for (int signal : kStopSignals) sigaction(signal, &action, nullptr);
  notifier_.reset();
  ::close(pipeFds[0]);
  ::close(pipeFds[1]);
  pipeFds[0] = pipeFds[1] = -1;
}

}  // namespace arv
