// "-" as the log: standard input, copied into an unnamed file first, since the log's readers
// step back in the file and read it more than once, which a pipe cannot do.
#pragma once

#include <optional>
#include <string>

namespace arv::tool {

// LOG itself, or for "-" the path of the copy of standard input (kept open until the program
// ends). After fail() returns nothing when standard input cannot be copied.
std::optional<std::string> inputPath(const std::string& log);

}  // namespace arv::tool
