// flock on the configuration file's folder.
#include "shell/config_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace arv {

ConfigLock::ConfigLock(const std::string& configPath) {
  const size_t slash = configPath.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : configPath.substr(0, slash + 1);
  fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd_ < 0) return;
  if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
  held_ = errno != EWOULDBLOCK;
  ::close(fd_);
  fd_ = -1;
}

ConfigLock::~ConfigLock() {
  if (fd_ >= 0) ::close(fd_);
}

}  // namespace arv
