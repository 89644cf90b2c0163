// The command registry of arvtool: each cmd_*.cpp registers one command with ARV_COMMAND.
#pragma once

#include <string>
#include <vector>

namespace arv::tool {

using Args = std::vector<std::string>;
using CommandFn = int (*)(const Args& args);

struct Command {
  const char* name;
  const char* usage;    // one line: the arguments after the command name
  const char* summary;  // one line: what it does
  CommandFn run;
};

// Registers a command; called from static initialisers, so the registry is built before main().
bool registerCommand(const Command& command);
const std::vector<Command>& commands();

// Prints "arvtool: MESSAGE" on stderr and returns 2, the exit status for bad arguments or files.
int fail(const std::string& message);

// A whole argument read as a number 0 or above (such as seconds); false when it is not one.
bool parseNonNegative(const std::string& text, double& out);

}  // namespace arv::tool

#define ARV_COMMAND_CONCAT2(a, b) a##b
#define ARV_COMMAND_CONCAT(a, b) ARV_COMMAND_CONCAT2(a, b)
#define ARV_COMMAND(name, usage, summary, fn)                             \
  static const bool ARV_COMMAND_CONCAT(arvCommandRegistered_, __LINE__) = \
      ::arv::tool::registerCommand({name, usage, summary, fn})
