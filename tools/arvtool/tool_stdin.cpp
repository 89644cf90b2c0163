// Standard input as a file the log readers can seek in.
#include "tool_stdin.h"

#include <cerrno>
#include <cstdio>

#include "command.h"
#include "platform/error_text.h"
#include "platform/unique_file.h"

namespace arv::tool {

std::optional<std::string> inputPath(const std::string& log) {
  if (log != "-") return log;
  static UniqueFile copy;  // one copy, however many times it is asked for
  if (!copy) {
    copy.reset(std::tmpfile());
    if (!copy) {
      fail(std::string("cannot make a file for standard input: ") + errorText(errno));
      return std::nullopt;
    }
    char buffer[1 << 16];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0) {
      if (std::fwrite(buffer, 1, n, copy.get()) != n) break;
    }
    if (std::ferror(stdin) != 0 || std::fflush(copy.get()) != 0) {
      fail(std::string("cannot read standard input: ") + errorText(errno));
      return std::nullopt;
    }
  }
  return "/proc/self/fd/" + std::to_string(::fileno(copy.get()));
}

}  // namespace arv::tool
