// The arvtool runner for end-to-end tests of the commands.
#include "support/tool_runner.h"

#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

namespace arv::test {

int ToolRunner::run(const std::string& args) {
  const std::string command = "'" + tool_ + "' " + args + " >'" + path("out") + "' 2>'" +
                              path("err") + "' </dev/null";
  const int status = std::system(command.c_str());
  out = readTextFile(path("out"));
  err = readTextFile(path("err"));
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeTextFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

}  // namespace arv::test
