// Input, output and port checks of the command-line tool.
#include "tool_files.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "acquisition/serial_port.h"
#include "command.h"
#include "platform/error_text.h"
#include "platform/file_kind.h"
#include "platform/file_replace.h"
#include "platform/regular_open.h"

namespace arv::tool {

// These checks share one pattern: a function returns the problem as text, or nothing, and its bool
// partner passes that text to fail().
std::optional<std::string> inputFileProblem(const std::string& path) { return readProblem(path); }

bool checkInputFile(const std::string& path) {
  const std::optional<std::string> problem = inputFileProblem(path);
  if (problem) fail(*problem);
  return !problem;
}

std::optional<std::string> outputFileProblem(const std::string& path) {
  const ReplaceResult problem = replaceProblem(path);
  if (problem.ok()) return std::nullopt;
  // Without an existing target but with a system error the text says "cannot create"; a refusal
  // carrying no error number says "cannot write".
  return (problem.targetExists || problem.error == 0 ? "cannot write " : "cannot create ") + path +
         ": " + problem.reason;
}

bool checkOutputFile(const std::string& path) {
  const std::optional<std::string> problem = outputFileProblem(path);
  if (problem) fail(*problem);
  return !problem;
}

// Inputs are compared first, so a clash is reported by name even when the path is otherwise
// writable.
bool checkOutputFile(const std::string& path, std::initializer_list<std::string> inputs) {
  for (const std::string& input : inputs) {
    if (sameFile(path, input)) {
      fail("cannot write " + path + ": it is " + input + ", which is being read");
      return false;
    }
  }
  return checkOutputFile(path);
}

bool commitOutput(FileReplacement& replacement, const std::string& path) {
  const ReplaceResult result = replacement.commit();
  if (!result.ok()) fail("cannot write " + path + ": " + result.reason + " (the old file is kept)");
  return result.ok();
}

std::optional<std::string> portProblem(const std::string& port) {
  const std::string device = devicePathForPort(port);
  const std::string named = device == port ? port : port + " (" + device + ")";
  // O_NONBLOCK keeps the open from waiting for a carrier signal, and O_NOCTTY keeps the port from
  // becoming the controlling terminal.
  const int fd = ::open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    // Saved at once, because building the text below may change errno.
    const int error = errno;
    std::string text = "cannot open " + named + ": " + errorText(error);
    if (error == EACCES) text += " (serial ports belong to the dialout group; see README)";
    return text;
  }
  // Asked while the descriptor is still open; the probe then closes it on both outcomes, so
  // nothing stays held.
  const bool terminal = ::isatty(fd) != 0;
  ::close(fd);
  if (!terminal) return "cannot use " + named + ": not a terminal device (a serial port)";
  return std::nullopt;
}

}  // namespace arv::tool
