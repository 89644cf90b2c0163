// The texts made from a command's table: its usage line and its --help.
#pragma once

#include <string>
#include <vector>

#include "command.h"

namespace arv::tool {

// "--port PORT" or "--csv": an option as the usage and the help show it.
std::string optionSynopsis(const Option& option);

// The words after "arvtool COMMAND": operands, required options and, when the whole line would
// be too long, "[OPTIONS]" for the optional ones.
std::string usageOf(const Command& command);

// What "arvtool COMMAND --help" prints: the usage, the summary and one line per option.
std::string helpOf(const Command& command);

// TEXT broken into lines of at most 80 columns, each after INDENT spaces and ending in '\n'.
std::string wrapped(const std::string& text, size_t indent);

// Every option of the command, its own and the common ones.
std::vector<const Option*> allOptionsOf(const Command& command);

}  // namespace arv::tool
