// Runs the built arvtool in a scratch folder of its own and keeps what it printed.
#pragma once

#include <string>

namespace arv::test {

class ToolRunner {
 public:
  ToolRunner();  // makes the scratch folder
  ~ToolRunner();  // removes it
  ToolRunner(const ToolRunner&) = delete;
  ToolRunner& operator=(const ToolRunner&) = delete;

  // Runs "arvtool ARGS" through the shell; returns the exit status (-1 when it did not exit).
  int run(const std::string& args);

  const std::string& tool() const { return tool_; }
  const std::string& folder() const { return folder_; }  // ends with '/'
  std::string path(const std::string& name) const { return folder_ + name; }

  std::string out;  // standard output of the last run
  std::string err;  // standard error of the last run

 private:
  std::string tool_;
  std::string folder_;
};

std::string readWholeFile(const std::string& path);
void writeWholeFile(const std::string& path, const std::string& content);

}  // namespace arv::test
