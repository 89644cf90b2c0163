// The command registry of arvtool: each cmd_*.cpp registers one command with ARV_COMMAND, with
// its operands and its table of options.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "option_parser.h"
#include "option_table.h"

namespace arv::tool {

using CommandFn = int (*)(const ParsedArgs& args);

struct Command {
  const char* name;
  std::span<const Operand> operands;
  std::span<const Option> options;
  const char* summary;  // one line: what it does
  CommandFn run;
};

// Registers a command; called from static initialisers, so the registry is built before main().
bool registerCommand(const Command& command);
// In the order of their names.
const std::vector<Command>& commands();
const Command* commandNamed(const std::string& name);

// Prints "arvtool: MESSAGE" on stderr and returns 2, the exit status for bad arguments or files.
int fail(const std::string& message);

// A whole argument read as a number 0 or above (such as seconds); false when it is not one.
bool parseNonNegative(const std::string& text, double& out);

}  // namespace arv::tool

#define ARV_COMMAND_CONCAT2(a, b) a##b
#define ARV_COMMAND_CONCAT(a, b) ARV_COMMAND_CONCAT2(a, b)
#define ARV_COMMAND(name, operands, options, summary, fn)                 \
  static const bool ARV_COMMAND_CONCAT(arvCommandRegistered_, __LINE__) = \
      ::arv::tool::registerCommand({name, operands, options, summary, fn})
