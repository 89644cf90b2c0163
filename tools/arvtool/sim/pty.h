// Pseudo-terminal helpers for the ECM simulator: a raw pty pair whose slave stands in for the
// serial port, and the symlink that gives it a stable name.
#pragma once

#include <string>

namespace arv::sim {

// A pseudo-terminal in raw mode. The simulator holds the slave open itself while no client is
// connected, so that the master does not report a hang-up then; once a client speaks it lets go,
// and a hang-up on the master means the client closed the line (or died).
class Pty {
 public:
  Pty() = default;
  ~Pty() { close(); }
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  // Opens a new pair (posix_openpt, grantpt, unlockpt); 0, or -1 with errno set.
  int open();
  // Closes both ends, as an unplugged adapter would: the client's reads fail.
  void close();
  // Lets go of the simulator's own slave handle, or takes one again; 0, or -1.
  void releaseSlave();
  int holdSlave();
  bool holdsSlave() const { return slave_ >= 0; }
  bool isOpen() const { return master_ >= 0; }
  int master() const { return master_; }
  const std::string& slavePath() const { return slavePath_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::string slavePath_;
};

// Points the symlink LINK at TARGET, replacing an existing link at once (no moment without it).
int replaceSymlink(const std::string& link, const std::string& target);

}  // namespace arv::sim
