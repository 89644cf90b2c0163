// arvtool: batch work on logs and images, the ECM simulator, headless recording and flashing.
#include <cstdio>
#include <string>

#include "command.h"
#include "command_help.h"
#include "signal_stop.h"

namespace arv::tool {

namespace {

// False when OUT did not take it all.
bool printUsage(std::FILE* out) {
  std::string text =
      "usage: arvtool COMMAND [ARGS]\n       arvtool COMMAND --help\n"
      "       arvtool --version\n\ncommands:\n";
  for (const Command& c : commands()) {
    // Names are padded to ten columns, so "dump" gets six spaces. The size test keeps the unsigned
    // subtraction from wrapping on longer names.
    const std::string name = c.name;
    text += "  " + name + std::string(name.size() < 10 ? 10 - name.size() : 0, ' ') + " " +
            usageOf(c) + "\n" + wrapped(c.summary, 15);
  }
  // Output is buffered, so a full disk or closed pipe may show up only at the flush.
  return std::fputs(text.c_str(), out) >= 0 && std::fflush(out) == 0;
}

int printVersion() {
  std::printf("arvtool %s\n", ARV_VERSION);
  return std::fflush(stdout) == 0 ? 0 : 2;
}

int runCommand(const Command& c, const Args& args) {
  const ParseResult parsed = parseCommandLine(c.options, c.operands, c.name, args);
  switch (parsed.outcome) {
    case ParseResult::Outcome::Help:
      return std::fputs(helpOf(c).c_str(), stdout) >= 0 && std::fflush(stdout) == 0 ? 0 : 2;
    case ParseResult::Outcome::Version:
      return printVersion();
    case ParseResult::Outcome::Error:
      return fail(parsed.error);
    case ParseResult::Outcome::Run:
      break;
  }
  // Only the Run outcome gets here; the other outcomes have already returned their exit code.
  return c.run(parsed.args);
}

}  // namespace

}  // namespace arv::tool

int main(int argc, char** argv) {
  using namespace arv::tool;
  if (argc < 2) {
    printUsage(stderr);
    return 2;
  }
  // Set before any command runs. A command that calls installStopSignals later replaces these
  // handlers for the same three signals.
  installCleanupSignals();
  const std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") return printUsage(stdout) ? 0 : 2;
  // With further words, --version is looked up as a command name instead.
  if (name == "--version" && argc == 2) return printVersion();
  // Skips the program and command names. With no further words the range is empty.
  if (const Command* c = commandNamed(name)) return runCommand(*c, Args(argv + 2, argv + argc));
  return fail("unknown command '" + name + "' (see arvtool --help)");
}
