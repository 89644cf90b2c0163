// The arvtool runner for end-to-end tests of the commands.
#include "support/tool_runner.h"

#include <sys/wait.h>

#include <cstdlib>

namespace arv::test {

int ToolRunner::run(const std::string& args, const std::string& input) {
  const std::string command = "'" + tool_ + "' " + args + " >'" + path("out") + "' 2>'" +
                              path("err") + "' <'" + (input.empty() ? "/dev/null" : input) + "'";
  const int status = std::system(command.c_str());
  out = readTextFile(path("out"));
  err = readTextFile(path("err"));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace arv::test
