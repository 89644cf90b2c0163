// Opening the files the programs read or append to: only a regular file, and never blocking on
// the way (a pipe without a writer or a device must not hold a command or the window up).
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "platform/unique_file.h"

namespace arv {

struct OpenedFile {
  int fd = -1;             // open, blocking again, on success
  int error = 0;           // errno; EISDIR for a folder, EINVAL for a device, pipe or socket
  bool wrongKind = false;  // it opened but is no regular file
  std::string reason;      // one line: the system's text, or "a device, not a regular file"

  bool ok() const { return fd >= 0; }
};

// Opens PATH with FLAGS (O_RDONLY, or O_RDWR | O_CREAT | O_APPEND …) when it is a regular file,
// links followed.
OpenedFile openRegularFile(const std::string& path, int flags);
// Read-only.
OpenedFile openForReading(const std::string& path);

// The same as a stdio stream ("rb"); none on failure with errno set as in error, and the
// reason in *reason when given.
UniqueFile fopenForReading(const std::string& path, std::string* reason = nullptr);

// A stdio stream ("a+b") appending to PATH, created when absent; none as above.
UniqueFile fopenForAppending(const std::string& path, std::string* reason = nullptr);

// The whole of a small file (a settings or history file); nothing when it cannot be opened or
// holds more than maxBytes.
std::optional<std::string> readSmallFile(const std::string& path, size_t maxBytes);

// "cannot open PATH: No such file or directory", "cannot read PATH: a pipe, not a regular
// file", or nothing when PATH can be read.
std::optional<std::string> readProblem(const std::string& path);

}  // namespace arv
