// Runs the built arvtool (path in env ARVTOOL) as a child process for end-to-end tests, with its
// standard output and error captured in files.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "support/scratch_folder.h"

namespace arv::test {

class ArvtoolProcess {
 public:
  // Starts `arvtool ARGS...`; its output goes to outPath and errPath.
  ArvtoolProcess(const std::vector<std::string>& args, const std::string& outPath,
                 const std::string& errPath);
  // Starts another program of the build (a test helper) the same way.
  ArvtoolProcess(const std::string& program, const std::vector<std::string>& args,
                 const std::string& outPath, const std::string& errPath);
  ~ArvtoolProcess();  // a child still running is killed
  ArvtoolProcess(const ArvtoolProcess&) = delete;
  ArvtoolProcess& operator=(const ArvtoolProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Waits until the standard output holds a line containing `text`; true when it came.
  bool waitForOutput(const std::string& text, int timeoutMs) const;
  // The same for the standard error, where the tool's progress goes.
  bool waitForError(const std::string& text, int timeoutMs) const;
  // The first line of the standard output, waiting up to timeoutMs for it; empty if none came.
  std::string firstLine(int timeoutMs) const;
  void signal(int sig) const;
  // Waits for the exit and returns the exit status; -1 when it did not end in time (then killed),
  // or 128 + signal when a signal ended it.
  int wait(int timeoutMs);

  std::string out() const;
  std::string err() const;

 private:
  pid_t pid_ = -1;
  std::string outPath_, errPath_;
};

// The arvtool under test: env ARVTOOL, else the one of the build tree the test program belongs
// to, else "arvtool" from PATH.
std::string arvtoolPath();

}  // namespace arv::test
