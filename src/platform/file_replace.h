// Replacing a whole file: the new contents go to a new file beside it, which is synced and then
// renamed over the old one, so that the old file stays whole whatever fails on the way (a full
// disk, a signal, a crash) and a reader sees either the old file or the new one.
#pragma once

#include <sys/types.h>

#include <cstdio>
#include <string>
#include <string_view>

#include "platform/unique_file.h"

namespace arv {

struct ReplaceResult {
  int error = 0;              // errno of the step that failed, 0 when it was the file's kind
  std::string reason;         // one line ("No space left on device"); empty on success
  bool targetExists = false;  // an existing file was (to be) replaced rather than created

  bool ok() const { return reason.empty(); }
};

// The writes and syncs of every replacement; tests put failing ones in its place.
class FileWriter {
 public:
  virtual ~FileWriter() = default;
  virtual ssize_t write(int fd, const void* data, size_t size);
  virtual int sync(int fd);
};

// While one lives, every replacement in the process writes through WRITER.
class ScopedFileWriter {
 public:
  explicit ScopedFileWriter(FileWriter& writer);
  ~ScopedFileWriter();
  ScopedFileWriter(const ScopedFileWriter&) = delete;
  ScopedFileWriter& operator=(const ScopedFileWriter&) = delete;

 private:
  FileWriter* previous_;
};

// Why PATH cannot be replaced: an existing file of another kind than a regular one (a device,
// a pipe, a folder, a broken link), one nobody may write, or a folder the new file cannot be
// made in. A link is followed: the file it names is replaced and the link kept.
ReplaceResult replaceProblem(const std::string& path);

class FileReplacement {
 public:
  // Makes the new file beside PATH (status() says when it could not).
  explicit FileReplacement(const std::string& path);
  ~FileReplacement();  // the new file is removed unless committed
  FileReplacement(const FileReplacement&) = delete;
  FileReplacement& operator=(const FileReplacement&) = delete;

  // The first failure so far.
  const ReplaceResult& status() const { return status_; }
  bool write(std::string_view bytes);
  // A stream into the new file, for writers that print; its failures reach status() and
  // commit(). nullptr when no new file could be made.
  std::FILE* stream();
  // Syncs the new file, renames it over the old one and syncs the folder; on any failure the
  // old file is left as it was.
  ReplaceResult commit();

 private:
  void failWith(int error);

  std::string target_;
  std::string temporary_;
  int fd_ = -1;
  int slot_ = -1;
  UniqueFile stream_;
  ReplaceResult status_;
  bool committed_ = false;
};

// Replaces PATH with BYTES.
ReplaceResult replaceFile(const std::string& path, std::string_view bytes);

// Removes the new files of replacements not committed yet, for a signal handler that ends the
// program (only async-signal-safe calls).
void removeUnfinishedReplacements();

}  // namespace arv
