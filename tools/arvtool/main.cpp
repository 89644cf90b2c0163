// arvtool: batch work on logs and images, the ECM simulator, headless recording and flashing.
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "command.h"
#include "signal_stop.h"

namespace arv::tool {

static std::vector<Command>& registry() {
  static std::vector<Command> all;
  return all;
}

bool registerCommand(const Command& command) {
  registry().push_back(command);
  return true;
}

const std::vector<Command>& commands() { return registry(); }

int fail(const std::string& message) {
  std::fprintf(stderr, "arvtool: %s\n", message.c_str());
  return 2;
}

bool parseNonNegative(const std::string& text, double& out) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  if (errno != 0 || end == text.c_str() || *end != '\0' || !(v >= 0)) return false;
  out = v;
  return true;
}

static void printUsage(std::FILE* out) {
  std::fprintf(out, "usage: arvtool COMMAND [ARGS]\n       arvtool --version\n\ncommands:\n");
  for (const Command& c : commands()) {
    std::fprintf(out, "  %-10s %s\n  %-10s   %s\n", c.name, c.usage, "", c.summary);
  }
}

// "arvtool COMMAND --help": the command's usage line, listing its options, and what it does.
static bool asksForHelp(const Args& args) {
  for (const std::string& a : args) {
    if (a == "--help") return true;
  }
  return !args.empty() && args[0] == "-h";
}

static void printCommandHelp(const Command& c) {
  std::printf("usage: arvtool %s %s\n\n  %s\n", c.name, c.usage, c.summary);
}

}  // namespace arv::tool

int main(int argc, char** argv) {
  using namespace arv::tool;
  if (argc < 2) {
    printUsage(stderr);
    return 2;
  }
  installCleanupSignals();
  std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    printUsage(stdout);
    return 0;
  }
  if (name == "--version" && argc == 2) {
    std::printf("arvtool %s\n", ARV_VERSION);
    return std::fflush(stdout) == 0 ? 0 : 2;
  }
  for (const Command& c : commands()) {
    if (name == c.name) {
      Args args(argv + 2, argv + argc);
      if (asksForHelp(args)) {
        printCommandHelp(c);
        return std::fflush(stdout) == 0 ? 0 : 2;
      }
      return c.run(args);
    }
  }
  return fail("unknown command '" + name + "' (see arvtool --help)");
}
