// Runs the built arvtool in a scratch folder of its own and keeps what it printed; and a fixture
// for the tests of one arvtool command around one runner.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "support/arvtool_process.h"
#include "support/test_files.h"

namespace arv::test {

class ToolRunner {
 public:
  ToolRunner() : tool_(arvtoolPath()) {}

  // Runs "arvtool ARGS" through the shell with INPUT (a file, else nothing) as its standard
  // input; returns the exit status (-1 when it did not exit).
  int run(const std::string& args, const std::string& input = "");

  const std::string& tool() const { return tool_; }
  // A file in the runner's scratch folder, removed with it.
  std::string path(const std::string& name) const { return scratch_.path(name); }

  std::string out;  // standard output of the last run
  std::string err;  // standard error of the last run

 private:
  std::string tool_;
  ScratchFolder scratch_;
};

class ToolTest : public ::testing::Test {
 protected:
  // Runs arvtool with ARGS; returns its exit status, with what it printed in out and err.
  int run(const std::string& args) { return runner_.run(args); }
  std::string path(const std::string& name) const { return runner_.path(name); }

  ToolRunner runner_;
  const std::string& out = runner_.out;
  const std::string& err = runner_.err;
  const std::string folder_ = runner_.path("");  // ends with '/'
};

}  // namespace arv::test
