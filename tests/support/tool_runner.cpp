// The arvtool runner for end-to-end tests of the commands.
#include "support/tool_runner.h"

#include <stdlib.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace arv::test {

ToolRunner::ToolRunner() {
  const char* tool = std::getenv("ARVTOOL");
  tool_ = tool != nullptr ? tool : "arvtool";
  std::string pattern = (std::filesystem::temp_directory_path() / "arv_tool_XXXXXX").string();
  if (::mkdtemp(pattern.data()) != nullptr) folder_ = pattern + "/";
}

ToolRunner::~ToolRunner() {
  std::error_code ignored;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
}

int ToolRunner::run(const std::string& args) {
  const std::string command =
      "'" + tool_ + "' " + args + " >'" + folder_ + "out' 2>'" + folder_ + "err' </dev/null";
  const int status = std::system(command.c_str());
  out = readWholeFile(folder_ + "out");
  err = readWholeFile(folder_ + "err");
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void writeWholeFile(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

}  // namespace arv::test
