// Input, output and port checks of the command-line tool.
#include "tool_files.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "acquisition/serial_port.h"
#include "command.h"

namespace arv::tool {

namespace {

// Vets the paths and ports a command is given, and lets output replace its target in a single
// rename. The functions ending in Problem return a message or nothing; the check functions pass
// that message to fail() and return whether the path is usable. A ReplacingFile makes its
// temporary file on construction, is written through name(), and must be committed before
// destruction, or the temporary is deleted.
std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

std::string kindOf(mode_t mode) {
  if (S_ISDIR(mode)) return std::strerror(EISDIR);
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
  if (S_ISFIFO(mode)) return "a pipe, not a regular file";
  if (S_ISSOCK(mode)) return "a socket, not a regular file";
  return "not a regular file";
}

}  // namespace

std::optional<std::string> inputFileProblem(const std::string& path) {
  // Not blocking: a pipe without a writer must not hold the command up.
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return "cannot open " + path + ": " + std::strerror(errno);
  struct stat st {};
  // The error is saved before close(), which may change errno.
  const int statError = ::fstat(fd, &st) == 0 ? 0 : errno;
  ::close(fd);
  if (statError != 0) return "cannot read " + path + ": " + std::strerror(statError);
  if (!S_ISREG(st.st_mode)) return "cannot read " + path + ": " + kindOf(st.st_mode);
  return std::nullopt;
}

bool checkInputFile(const std::string& path) {
  const std::optional<std::string> problem = inputFileProblem(path);
  if (problem) fail(*problem);
  return !problem;
}

std::optional<std::string> outputFileProblem(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0) {
    if (S_ISDIR(st.st_mode)) return "cannot write " + path + ": " + std::strerror(EISDIR);
    if (::access(path.c_str(), W_OK) != 0) {
      return "cannot write " + path + ": " + std::strerror(errno);
    }
    return std::nullopt;
  }
  // Only ENOENT leads on to the folder check. A missing parent folder gives ENOENT too, and
  // access() on that folder then reports it.
  if (errno != ENOENT) return "cannot write " + path + ": " + std::strerror(errno);
  const std::string folder = folderOf(path);
  // Creating an entry in a folder takes both write and search permission.
  if (::access(folder.c_str(), W_OK | X_OK) != 0) {
    return "cannot create " + path + ": " + std::strerror(errno);
  }
  return std::nullopt;
}

bool checkOutputFile(const std::string& path) {
  const std::optional<std::string> problem = outputFileProblem(path);
  if (problem) fail(*problem);
  return !problem;
}

std::optional<std::string> portProblem(const std::string& port) {
  const std::string device = devicePathForPort(port);
  const std::string named = device == port ? port : port + " (" + device + ")";
  // O_NOCTTY keeps the port from becoming the controlling terminal, and O_NONBLOCK keeps the open
  // from waiting for a carrier signal.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    const int error = errno;
    std::string text = "cannot open " + named + ": " + std::strerror(error);
    if (error == EACCES) text += " (serial ports belong to the dialout group; see README)";
    return text;
  }
  const bool terminal = ::isatty(fd) != 0;
  ::close(fd);
  if (!terminal) return "cannot use " + named + ": not a terminal device (a serial port)";
  return std::nullopt;
}

ReplacingFile::ReplacingFile(std::string path) : path_(std::move(path)) {
  const size_t slash = path_.rfind('/');
  const std::string base = slash == std::string::npos ? path_ : path_.substr(slash + 1);
  // The temporary sits in the target's own folder because rename() cannot cross file systems:
  // "out/a.bin" gives "out/.a.bin.part-XXXXXX", the X's replaced by mkostemp().
  std::string pattern = folderOf(path_) + "/." + base + ".part-XXXXXX";
  const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
  if (fd < 0) {
    error_ = errno;
    return;
  }
  // The finished file gets the permissions a newly created one would, or those of the old one.
  struct stat old {};
  mode_t mode;
  if (::stat(path_.c_str(), &old) == 0) {
    mode = old.st_mode & 07777;
  } else {
    // umask() can be read only by setting it, so it is zeroed and put straight back. A mask of 022
    // gives mode 0644, where mkostemp() alone would leave 0600.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  ::fchmod(fd, mode);
  ::close(fd);
  // Set last, so an empty name tells commit() and the destructor that there is no file.
  name_ = pattern;
}

ReplacingFile::~ReplacingFile() {
  if (!name_.empty() && !committed_) ::unlink(name_.c_str());
}

int ReplacingFile::commit() {
  if (name_.empty()) return error_;
  // If the rename fails, the target is unchanged and committed_ stays false, so the destructor
  // removes the temporary.
  if (::rename(name_.c_str(), path_.c_str()) != 0) return errno;
  committed_ = true;
  return 0;
}

}  // namespace arv::tool
