// flock on the configuration file's folder.
#include "shell/config_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "platform/paths.h"

namespace arv {

ConfigLock::ConfigLock(const std::string& configPath) {
  // Made whole rather than assigned afterwards: GCC 12 warns falsely (-Wrestrict) on that at -O2.
  const std::string split = splitPath(configPath).folder;
  const std::string folder = split.empty() ? std::string(".") : split;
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
