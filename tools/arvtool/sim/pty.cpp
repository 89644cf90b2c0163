// Pseudo-terminal set-up for the ECM simulator.
#include "sim/pty.h"

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace arv::sim {

// Builds the raw terminal pair and keeps both descriptors in the object. Opening first closes any
// earlier pair, and the members are set only after every step that can return -1, so a failed open
// leaves the object closed. The slave can later be dropped and reopened through its stored path
// while the master stays open.
int Pty::open() {
  close();
  int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master < 0) return -1;
  char name[128];
  if (grantpt(master) != 0 || unlockpt(master) != 0 || ptsname_r(master, name, sizeof name) != 0) {
    int e = errno;
    ::close(master);
    errno = e;
    return -1;
  }
  int slave = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (slave < 0) {
    int e = errno;
    ::close(master);
    errno = e;
    return -1;
  }
  termios tio{};
  if (tcgetattr(slave, &tio) == 0) {
    cfmakeraw(&tio);
    cfsetispeed(&tio, B57600);
    cfsetospeed(&tio, B57600);
    // With VMIN and VTIME both 0, a read on the slave returns at once, even with nothing waiting.
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    tcsetattr(slave, TCSANOW, &tio);
  }
  int flags = fcntl(master, F_GETFL);
  if (flags >= 0) fcntl(master, F_SETFL, flags | O_NONBLOCK);
  master_ = master;
  slave_ = slave;
  slavePath_ = name;
  return 0;
}

void Pty::releaseSlave() {
  if (slave_ >= 0) ::close(slave_);
  slave_ = -1;
}

int Pty::holdSlave() {
  if (slave_ >= 0 || master_ < 0) return 0;
  slave_ = ::open(slavePath_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  return slave_ >= 0 ? 0 : -1;
}

void Pty::close() {
  if (slave_ >= 0) ::close(slave_);
  if (master_ >= 0) ::close(master_);
  slave_ = master_ = -1;
  slavePath_.clear();
}

int replaceSymlink(const std::string& link, const std::string& target) {
  // The new link is built under a second name because rename() swaps it in atomically; a leftover
  // ".new" would make symlink() fail.
  std::string temporary = link + ".new";
  ::unlink(temporary.c_str());
  if (::symlink(target.c_str(), temporary.c_str()) != 0) return -1;
  if (::rename(temporary.c_str(), link.c_str()) != 0) {
    int e = errno;
    ::unlink(temporary.c_str());
    errno = e;
    return -1;
  }
  return 0;
}

}  // namespace arv::sim
