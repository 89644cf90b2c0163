// Checks of the files and ports a command is given, each refused with one line naming it and the
// system's reason before any work starts.
#pragma once

#include <optional>
#include <string>

namespace arv::tool {

// Why PATH cannot be read as an input file (missing, unreadable, a folder, a device or a pipe),
// or nothing when it is a regular file that can be read.
std::optional<std::string> inputFileProblem(const std::string& path);
// fail() with the problem; false when PATH is no usable input.
bool checkInputFile(const std::string& path);

// Why PATH cannot be written as an output file (an existing one that may not be written, a
// folder, or a folder that may not be written in), or nothing.
std::optional<std::string> outputFileProblem(const std::string& path);
bool checkOutputFile(const std::string& path);

// Why PORT cannot serve as the link to an ECM (cannot be opened, or not a terminal device), or
// nothing. COMn names are taken as the program takes them.
std::optional<std::string> portProblem(const std::string& port);

// A new file beside PATH to write into, renamed over PATH by commit(); removed unless committed.
class ReplacingFile {
 public:
  explicit ReplacingFile(std::string path);
  ~ReplacingFile();
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  // Empty when no file could be made beside PATH (error() says why).
  const std::string& name() const { return name_; }
  int error() const { return error_; }
  // 0, or the errno of the rename.
  int commit();

 private:
  std::string path_;
  std::string name_;
  int error_ = 0;
  bool committed_ = false;
};

}  // namespace arv::tool
