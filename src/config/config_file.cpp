// Loading and saving the configuration file as a whole: opening, the size bound, read-only files,
// and the save through a new file renamed over the old one.
#include "config/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "config/config_file_lines.h"

namespace arv {

namespace {

std::string folderOf(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// A save replaces the file a link points at, not the link.
std::string resolved(const std::string& path) {
  char buffer[PATH_MAX];
  if (::realpath(path.c_str(), buffer) != nullptr) return buffer;
  return path;
}

// A file is replaced by renaming a new one over it, which needs the folder to be writable, and
// it is not replaced when nobody may write it (even where the user could).
bool replaceable(const std::string& target, const struct stat& st) {
  if ((st.st_mode & 0222) == 0) return false;
  return ::access(target.c_str(), W_OK) == 0 &&
         ::access(folderOf(target).c_str(), W_OK | X_OK) == 0;
}

std::string reasonOf(int error) { return error != 0 ? std::strerror(error) : "unknown error"; }

ConfigResult finished(ConfigResult result, ConfigStatus status, int error = 0) {
  result.status = status;
  result.error = error;
  const std::string& path = result.path;
  switch (status) {
    case ConfigStatus::CannotOpen:
      result.text = configFileErrorText(path);
      break;
    case ConfigStatus::ReadOnly:
      result.text = "Configuration File is read-only, changes will not be saved: \n\n " + path;
      break;
    case ConfigStatus::TooLarge:
      result.text = "Configuration File is larger than 1 MB and was not read: \n\n " + path;
      break;
    case ConfigStatus::ReadFailed:
      result.text = "Can not read Configuration File (" + reasonOf(error) + "): \n\n " + path;
      break;
    case ConfigStatus::WriteFailed:
      result.text = "Writing Configuration File failed (" + reasonOf(error) +
                    "), the old file is kept: \n\n " + path;
      break;
    case ConfigStatus::Loaded:
    case ConfigStatus::Created:
    case ConfigStatus::Missing:
    case ConfigStatus::Saved:
      break;
  }
  if (!result.text.empty()) result.caption = kConfigFileErrorCaption;
  return result;
}

// Reads the open file in chunks into SETTINGS; the size bound holds for files that do not tell
// their size (devices, pipes) as well.
ConfigStatus readInto(int fd, Settings& settings, size_t& applied, int& error) {
  ConfigPieceReader reader(settings);
  char buffer[65536];
  size_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return ConfigStatus::ReadFailed;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
    if (total > kConfigFileSizeLimit) {
      error = EFBIG;
      return ConfigStatus::TooLarge;
    }
    reader.feed(std::string_view(buffer, static_cast<size_t>(n)));
  }
  reader.finish();
  applied = reader.linesApplied();
  return ConfigStatus::Loaded;
}

ConfigResult loadOpened(int fd, Settings& settings, ConfigResult result) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return finished(result, ConfigStatus::ReadFailed, errno);
  if (S_ISDIR(st.st_mode)) return finished(result, ConfigStatus::ReadFailed, EISDIR);
  if (S_ISREG(st.st_mode) && static_cast<unsigned long long>(st.st_size) > kConfigFileSizeLimit) {
    return finished(result, ConfigStatus::TooLarge, EFBIG);
  }
  // Applied only when the whole file was read: a refused file changes nothing.
  Settings loaded = settings;
  int error = 0;
  const ConfigStatus status = readInto(fd, loaded, result.linesApplied, error);
  if (status != ConfigStatus::Loaded) return finished(result, status, error);
  settings = std::move(loaded);
  if (!S_ISREG(st.st_mode) || replaceable(resolved(result.path), st)) {
    return finished(result, ConfigStatus::Loaded);
  }
  return finished(result, ConfigStatus::ReadOnly, EACCES);
}

// A new file in the folder of TARGET, named after it; -1 with errno when none can be made.
int createBeside(const std::string& target, std::string& name) {
  static std::atomic<unsigned> counter{0};
  const std::string folder = folderOf(target);
  const std::string base = target.substr(target.rfind('/') + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    name = folder + "/." + base + ".new-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter.fetch_add(1));
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool writeAll(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = ENOSPC;
      return false;
    }
    text.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// Writes TEXT to a new file beside TARGET and renames it over TARGET; 0, or the errno of the
// step that failed, with the new file removed.
int replaceWith(const std::string& target, const struct stat* old, std::string_view text,
                bool& opened) {
  std::string name;
  const int fd = createBeside(target, name);
  opened = fd >= 0;
  if (fd < 0) return errno;
  if (old != nullptr) {
    // The file keeps its permissions and, where we may, its owner.
    ::fchmod(fd, old->st_mode & 07777);
    if (::fchown(fd, old->st_uid, old->st_gid) != 0) {
      // Not ours to give away: the file is then owned by whoever saves it.
    }
  }
  int error = 0;
  if (!writeAll(fd, text) || ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && error == 0) error = errno;
  if (error == 0 && ::rename(name.c_str(), target.c_str()) != 0) error = errno;
  if (error != 0) {
    ::unlink(name.c_str());
    return error;
  }
  // The rename itself reaches the disk with the folder.
  const int dir = ::open(folderOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    ::fsync(dir);
    ::close(dir);
  }
  return 0;
}

}  // namespace

std::string configFileErrorText(const std::string& path) {
  return "Can not open Configuration File: \n\n " + path;
}

std::string ConfigResult::oneLine() const {
  switch (status) {
    case ConfigStatus::Missing:
      return "cannot open " + path + ": " + std::strerror(ENOENT);
    case ConfigStatus::CannotOpen:
      return "cannot open " + path + ": " + reasonOf(error);
    case ConfigStatus::ReadFailed:
      return "cannot read " + path + ": " + reasonOf(error);
    case ConfigStatus::TooLarge:
      return "cannot read " + path + ": larger than 1 MB, not a configuration file";
    case ConfigStatus::ReadOnly:
      return path + " is read-only: changes cannot be saved";
    case ConfigStatus::WriteFailed:
      return "writing " + path + " failed: " + reasonOf(error) + " (the old file is kept)";
    case ConfigStatus::Loaded:
    case ConfigStatus::Created:
    case ConfigStatus::Saved:
      break;
  }
  return {};
}

ConfigResult LoadConfig(Settings& settings, const std::string& path, ConfigCreate create) {
  ConfigResult result;
  result.path = path;
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    result = loadOpened(fd, settings, std::move(result));
    ::close(fd);
  } else if (errno != ENOENT) {
    result = finished(result, ConfigStatus::CannotOpen, errno);
  } else if (create == ConfigCreate::Never) {
    result = finished(result, ConfigStatus::Missing, ENOENT);
  } else {
    // Created only when absent, so that a file we may not read is never emptied.
    const int made = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (made >= 0) {
      ::close(made);
      result = finished(result, ConfigStatus::Created);
    } else {
      result = finished(result, ConfigStatus::CannotOpen, errno);
    }
  }
  applyAfterLastLine(settings);
  return result;
}

ConfigResult SaveConfig(Settings& settings, const std::string& path) {
  ConfigResult result;
  result.path = path;
  const std::string target = resolved(path);
  struct stat old {};
  const bool exists = ::stat(target.c_str(), &old) == 0;
  if (exists && !S_ISREG(old.st_mode)) {
    return finished(result, ConfigStatus::CannotOpen, S_ISDIR(old.st_mode) ? EISDIR : EINVAL);
  }
  if (exists && !replaceable(target, old)) return finished(result, ConfigStatus::ReadOnly, EACCES);
  std::string text;
  WriteConfigLines(settings, text);
  bool opened = false;
  const int error = replaceWith(target, exists ? &old : nullptr, text, opened);
  if (error == 0) return finished(result, ConfigStatus::Saved);
  return finished(result, opened ? ConfigStatus::WriteFailed : ConfigStatus::CannotOpen, error);
}

}  // namespace arv
