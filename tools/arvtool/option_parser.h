// Parses a command's arguments against its option table with getopt_long: "--opt value" and
// "--opt=value", "--" before operands that start with '-', "-" as an operand, range and choice
// checks with one message naming the option and the bad value, and --help and --version.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "option_table.h"

namespace arv::tool {

using Args = std::vector<std::string>;

// What every command takes besides its own options.
std::span<const Option> commonOptions();

// "--name" for an option with a long name, else "-c": how commands and messages name it.
std::string optionKey(const Option& option);

class ParsedArgs {
 public:
  std::vector<std::string> operands;

  bool has(std::string_view key) const;
  // The value given last, or nothing.
  std::optional<std::string> text(std::string_view key) const;
  // The value given last as a number (checked against the table's range while parsing).
  std::optional<double> number(std::string_view key) const;
  void add(const Option& option, std::string value);

 private:
  std::vector<std::pair<const Option*, std::string>> given_;
};

struct ParseResult {
  enum class Outcome { Run, Help, Version, Error } outcome = Outcome::Run;
  ParsedArgs args;
  std::string error;  // Error: the one-line message, without the program's name
};

// COMMAND names the command in messages; USAGE is the line "--help" would show.
ParseResult parseCommandLine(std::span<const Option> options, std::span<const Operand> operands,
                             const std::string& command, const Args& args);

// Why VALUE does not suit OPTION (a number out of range, not one of the choices), or nothing.
std::optional<std::string> valueProblem(const Option& option, const std::string& value);

}  // namespace arv::tool
