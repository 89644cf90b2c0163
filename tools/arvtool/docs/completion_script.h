// The bash completion of arvtool, made from the option tables: commands, options, choices, the
// names a list option takes, serial ports, and files by the kind each argument takes.
#pragma once

#include <string>

namespace arv::tool {

std::string completionScript();

}  // namespace arv::tool
