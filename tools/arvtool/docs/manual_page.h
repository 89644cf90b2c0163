// The manual page of arvtool: the prose of a template with each command's synopsis and option
// list filled in from its table.
#pragma once

#include <optional>
#include <string>

namespace arv::tool {

// The page from TEMPLATE, in which a line "@COMMAND name@" starts the paragraph of a command and
// "@COMMON@" stands for the options every command takes. The message when the template misses a
// command or names one that does not exist.
struct ManualPage {
  std::string text;
  std::optional<std::string> problem;
};
ManualPage manualPage(const std::string& templateText);

}  // namespace arv::tool
