// Non-blocking opens of regular files.
#include "platform/regular_open.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/error_text.h"
#include "platform/file_kind.h"

namespace arv {

namespace {

// Opens a path without waiting on it, checks the opened descriptor, and only then hands it out as
// a descriptor or a stdio stream. The readers and the appender all go through openRegularFile, and
// the stream functions pass its result on to streamOf. A failure travels as an errno value with
// its text, and a descriptor that is not handed out is closed on the way.
UniqueFile streamOf(OpenedFile opened, const char* mode, std::string* reason) {
  UniqueFile file(opened.ok() ? ::fdopen(opened.fd, mode) : nullptr);
  if (opened.ok() && !file) {
    // Taken before the close below, which may change errno.
    opened.error = errno;
    opened.reason = errorText(opened.error);
    ::close(opened.fd);
  }
  if (!file) {
    if (reason != nullptr) *reason = opened.reason;
    // Set last, so that copying the reason cannot disturb what the caller reads.
    errno = opened.error;
  }
  return file;
}

}  // namespace

OpenedFile openRegularFile(const std::string& path, int flags) {
  OpenedFile opened;
  // O_NONBLOCK keeps the open of a pipe without a writer from waiting; it is cleared once the
  // file is known to be a regular one.
  const int fd = ::open(path.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
  if (fd < 0) {
    opened.error = errno;
    opened.reason = errorText(opened.error);
    return opened;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    opened.error = errno;
    opened.reason = errorText(opened.error);
  } else if (!S_ISREG(st.st_mode)) {
    opened.wrongKind = true;
    // A folder gets this far only when opened read-only; asking to write makes open itself fail
    // with EISDIR.
    opened.error = S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
    opened.reason = notRegularReason(st.st_mode);
  }
  if (!opened.reason.empty()) {
    ::close(fd);
    return opened;
  }
  // Only O_NONBLOCK is dropped; writing back the other status flags keeps O_APPEND in force.
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0) {
    opened.error = errno;
    opened.reason = errorText(opened.error);
    ::close(fd);
    return opened;
  }
  opened.fd = fd;
  return opened;
}

OpenedFile openForReading(const std::string& path) { return openRegularFile(path, O_RDONLY); }

UniqueFile fopenForReading(const std::string& path, std::string* reason) {
  return streamOf(openForReading(path), "rb", reason);
}

UniqueFile fopenForAppending(const std::string& path, std::string* reason) {
  return streamOf(openRegularFile(path, O_RDWR | O_CREAT | O_APPEND), "a+b", reason);
}

std::optional<std::string> readSmallFile(const std::string& path, size_t maxBytes) {
  const UniqueFile file = fopenForReading(path);
  if (!file) return std::nullopt;
  // One byte more than allowed shows an oversized file without asking its size: with maxBytes 10,
  // a file of 10 bytes reads as 10 and passes, a longer one fills all 11 and is refused.
  std::string text(maxBytes + 1, '\0');
  text.resize(std::fread(text.data(), 1, text.size(), file.get()));
  if (text.size() > maxBytes) return std::nullopt;
  return text;
}

std::optional<std::string> readProblem(const std::string& path) {
  const OpenedFile opened = openForReading(path);
  if (opened.ok()) {
    ::close(opened.fd);
    return std::nullopt;
  }
  return (opened.wrongKind ? "cannot read " : "cannot open ") + path + ": " + opened.reason;
}

}  // namespace arv
