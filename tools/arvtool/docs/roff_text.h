// Text for the manual page: the escapes of roff, and the synopsis of a command in its fonts.
#pragma once

#include <string>

#include "command.h"

namespace arv::tool {

// TEXT as roff prints it: backslashes and hyphens escaped, no control character at its start.
std::string roffText(const std::string& text);

// "\fBdump\fR \fILOG\fR [\fB\-\-csv\fR] ...": the command's name and usage, options in bold and
// the values in italics, as the tag of its paragraph.
std::string roffSynopsis(const Command& command);

// "\fB\-\-config\fR \fICFG\fR": one option as the tag of its line.
std::string roffOption(const Option& option);

}  // namespace arv::tool
