// Loading and saving the configuration file as a whole: opening, the size bound, read-only files,
// and the save through a new file renamed over the old one.
#include "config/config_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "config/config_file_lines.h"
#include "platform/error_text.h"
#include "platform/file_replace.h"
#include "platform/regular_open.h"

namespace arv {

namespace {

// Zero means that no errno was recorded, so it gets a wording of its own instead of going to
// errorText.
std::string reasonOf(int error) { return error != 0 ? errorText(error) : "unknown error"; }

// The reason a result gives: a file of the wrong kind has no errno of its own.
std::string reasonOf(const ConfigResult& result) {
  return result.reason.empty() ? reasonOf(result.error) : result.reason;
}

// Completes a result whose path, and at a load the line count, were filled in earlier; taking it
// by value carries those through. A status that needs no message box leaves the text empty, so
// hasMessage() is false for it.
ConfigResult finished(ConfigResult result, ConfigStatus status, int error = 0,
                      std::string reason = {}) {
  // Error and reason have to be stored before the switch, because reasonOf reads them back from
  // the result while the message is built.
  result.status = status;
  result.error = error;
  result.reason = std::move(reason);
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
      result.text = "Can not read Configuration File (" + reasonOf(result) + "): \n\n " + path;
      break;
    case ConfigStatus::WriteFailed:
      result.text = "Writing Configuration File failed (" + reasonOf(result) +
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

// Reads the open file in chunks into SETTINGS; the bound holds also for a file that grows while
// it is read.
ConfigStatus readInto(int fd, Settings& settings, size_t& applied, int& error) {
  // Each piece changes SETTINGS as soon as it is complete, so a failure in a later chunk leaves
  // earlier lines applied. The caller therefore passes a copy.
  ConfigPieceReader reader(settings);
  char buffer[65536];
  size_t total = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    // A signal interrupted the read before it delivered bytes; that is no failure, so the read is
    // repeated.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      error = errno;
      return ConfigStatus::ReadFailed;
    }
    if (n == 0) break;
    total += static_cast<size_t>(n);
    // Exactly 1048576 bytes still pass; one more refuses the file.
    if (total > kConfigFileSizeLimit) {
      error = EFBIG;
      return ConfigStatus::TooLarge;
    }
    reader.feed(std::string_view(buffer, static_cast<size_t>(n)));
  }
  // Applies a last line that has no line end, so it must come before the count is taken. The early
  // returns leave APPLIED as it was, and a refused file reports 0 lines.
  reader.finish();
  applied = reader.linesApplied();
  return ConfigStatus::Loaded;
}

ConfigResult loadOpened(int fd, Settings& settings, ConfigResult result) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return finished(result, ConfigStatus::ReadFailed, errno);
  // Refuses by the reported size before anything is read; the count in readInto covers a file that
  // turns out longer than reported.
  if (static_cast<unsigned long long>(st.st_size) > kConfigFileSizeLimit) {
    return finished(result, ConfigStatus::TooLarge, EFBIG);
  }
  // Applied only when the whole file was read: a refused file changes nothing.
  Settings loaded = settings;
  int error = 0;
  const ConfigStatus status = readInto(fd, loaded, result.linesApplied, error);
  if (status != ConfigStatus::Loaded) return finished(result, status, error);
  settings = std::move(loaded);
  // The values are already in SETTINGS here, so ReadOnly still counts as read and only warns that
  // a later save cannot replace the file.
  if (replaceProblem(result.path).ok()) return finished(result, ConfigStatus::Loaded);
  return finished(result, ConfigStatus::ReadOnly, EACCES);
}

}  // namespace

std::string configFileErrorText(const std::string& path) {
  return "Can not open Configuration File: \n\n " + path;
}

// Unlike the message box text, this also reports Missing; statuses that went well give an empty
// string.
std::string ConfigResult::oneLine() const {
  switch (status) {
    case ConfigStatus::Missing:
      return "cannot open " + path + ": " + errorText(ENOENT);
    case ConfigStatus::CannotOpen:
      return "cannot open " + path + ": " + reasonOf(*this);
    case ConfigStatus::ReadFailed:
      return "cannot read " + path + ": " + reasonOf(*this);
    case ConfigStatus::TooLarge:
      return "cannot read " + path + ": larger than 1 MB, not a configuration file";
    case ConfigStatus::ReadOnly:
      return path + " is read-only: changes cannot be saved";
    case ConfigStatus::WriteFailed:
      return "writing " + path + " failed: " + reasonOf(*this) + " (the old file is kept)";
    case ConfigStatus::Loaded:
    case ConfigStatus::Created:
    case ConfigStatus::Saved:
      break;
  }
  return {};
}

ConfigResult loadConfig(Settings& settings, const std::string& path, ConfigCreate create) {
  ConfigResult result;
  result.path = path;
  const OpenedFile opened = openForReading(path);
  if (opened.ok()) {
    // loadOpened only borrows the descriptor, so the single close after it covers all its returns.
    result = loadOpened(opened.fd, settings, std::move(result));
    ::close(opened.fd);
  } else if (opened.wrongKind) {
    // A folder, a device or a pipe: never read, so never written over either.
    result = finished(result, ConfigStatus::ReadFailed, opened.error, opened.reason);
  } else if (opened.error != ENOENT) {
    result = finished(result, ConfigStatus::CannotOpen, opened.error);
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
  // CannotOpen has two origins. With EACCES from the first open, a file may be there and must not
  // be replaced; after ENOENT, only the creation failed, so there is nothing to protect.
  result.fileRefused = result.status == ConfigStatus::TooLarge ||
                       result.status == ConfigStatus::ReadFailed ||
                       (result.status == ConfigStatus::CannotOpen && opened.error != ENOENT);
  // Needed after a failed load too, since it works on whatever SETTINGS holds: with temperScale 1,
  // an lrnUpr of 300 is over 220 and returns to its default, 110.
  applyAfterLastLine(settings);
  return result;
}

ConfigResult saveConfig(Settings& settings, const std::string& path) {
  ConfigResult result;
  result.path = path;
  // Checked before the lines are written, because writeConfigLines clamps values in SETTINGS; a
  // save refused here leaves them unchanged.
  const ReplaceResult problem = replaceProblem(path);
  if (!problem.ok()) {
    // ReadOnly needs an existing file and EACCES; any other obstacle, such as EACCES with no file
    // there, becomes CannotOpen.
    if (problem.targetExists && problem.error == EACCES) {
      return finished(result, ConfigStatus::ReadOnly, EACCES);
    }
    return finished(result, ConfigStatus::CannotOpen, problem.error, problem.reason);
  }
  std::string text;
  // The whole text is built in memory first, so the file is replaced in one call. Values clamped
  // here stay clamped even when that call fails.
  writeConfigLines(settings, text);
  const ReplaceResult replaced = replaceFile(path, text);
  if (replaced.ok()) return finished(result, ConfigStatus::Saved);
  return finished(result, ConfigStatus::WriteFailed, replaced.error, replaced.reason);
}

}  // namespace arv
