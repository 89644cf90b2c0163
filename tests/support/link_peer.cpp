// Pseudo-terminal peer and fast clock for the serial-link tests.
#include "link_peer.h"

#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <thread>

namespace arv::test {

// Gives a test the master end of a pseudo-terminal, kept non-blocking so that the transfer loops
// can poll in short slices and recheck their limits. If a set-up step fails, master_ stays -1, and
// send and receive then stop at once. The clock shortens its pauses but adds up their full length
// for tests to check.
PtyPeer::PtyPeer() {
  int m = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (m < 0) return;
  char name[128];
  if (grantpt(m) != 0 || unlockpt(m) != 0 || ptsname_r(m, name, sizeof name) != 0) {
    ::close(m);
    return;
  }
  fcntl(m, F_SETFL, fcntl(m, F_GETFL) | O_NONBLOCK);
  master_ = m;
  slavePath_ = name;
}

PtyPeer::~PtyPeer() { hangUp(); }

void PtyPeer::send(const Bytes& bytes) {
  size_t done = 0;
  while (done < bytes.size() && master_ >= 0) {
    ssize_t n = ::write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else {
      pollfd p{master_, POLLOUT, 0};
      ::poll(&p, 1, 10);
    }
  }
}

Bytes PtyPeer::receive(size_t count, int timeoutMs) {
  Bytes out;
  auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (out.size() < count && std::chrono::steady_clock::now() < end && master_ >= 0) {
    uint8_t buffer[512];
    // Asking for no more than is still missing leaves later bytes in the terminal for the next
    // call.
    ssize_t n = ::read(master_, buffer, std::min(sizeof buffer, count - out.size()));
    if (n > 0) {
      out.insert(out.end(), buffer, buffer + n);
    } else {
      pollfd p{master_, POLLIN, 0};
      ::poll(&p, 1, 5);
    }
  }
  return out;
}

Bytes PtyPeer::receiveUntilQuiet(int quietMs) {
  Bytes out;
  for (;;) {
    // A round ends at 4096 bytes or after the full quietMs, and only an empty round ends the loop.
    Bytes more = receive(4096, quietMs);
    if (more.empty()) return out;
    out.insert(out.end(), more.begin(), more.end());
  }
}

void PtyPeer::hangUp() {
  if (master_ >= 0) ::close(master_);
  master_ = -1;
}

bool PtyPeer::waitSlaveClosed(int timeoutMs) {
  return waitUntil(
      [this] {
        pollfd p{master_, POLLIN, 0};
        // Poll reports POLLHUP unasked, so requesting POLLIN is enough.
        return ::poll(&p, 1, 0) > 0 && (p.revents & POLLHUP);
      },
      timeoutMs);
}

void FastClock::sleepMs(int ms) {
  pausedMs_.fetch_add(ms);
  // With scale 50, a 100 ms pause sleeps 100 * 1000 / 50 = 2000 microseconds.
  std::this_thread::sleep_for(std::chrono::microseconds(ms * 1000 / scale_));
}

int64_t FastClock::nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace arv::test
