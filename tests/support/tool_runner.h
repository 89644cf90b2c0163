// Runs the built arvtool in a scratch folder of its own and keeps what it printed.
#pragma once

#include <string>

#include "support/arvtool_process.h"
#include "support/test_files.h"

namespace arv::test {

class ToolRunner {
 public:
  ToolRunner() : tool_(arvtoolPath()) {}

  // Runs "arvtool ARGS" through the shell; returns the exit status (-1 when it did not exit).
  int run(const std::string& args);

  const std::string& tool() const { return tool_; }
  // A file in the runner's scratch folder, removed with it.
  std::string path(const std::string& name) const { return scratch_.path(name); }

  std::string out;  // standard output of the last run
  std::string err;  // standard error of the last run

 private:
  std::string tool_;
  ScratchFolder scratch_;
};

}  // namespace arv::test
