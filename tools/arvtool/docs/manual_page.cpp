// Filling the manual page's template from the option tables.
#include "docs/manual_page.h"

#include <set>
#include <sstream>

#include "command.h"
#include "docs/roff_text.h"

namespace arv::tool {

namespace {

// Builds the page in one pass over the template, copying ordinary lines and replacing markers with
// text from the command tables. A command's synopsis goes out at its marker, but its option list
// waits until the next marker, a section heading or the end, so that the template's prose comes
// between them. A bad marker stops the pass with the text so far.
void addOptionList(std::string& page, std::span<const Option> options) {
  if (options.empty()) return;
  page += ".RS\n";
  for (const Option& o : options) {
    page += ".TP\n" + roffOption(o) + "\n" + roffText(o.help) + "\n";
  }
  page += ".RE\n";
}

// "@COMMAND name@" gives the name; nothing for any other line.
std::optional<std::string> commandMarker(const std::string& line) {
  const std::string start = "@COMMAND ";
  // An empty line fails the prefix test first, so back() never sees an empty string.
  if (line.rfind(start, 0) != 0 || line.back() != '@') return std::nullopt;
  return line.substr(start.size(), line.size() - start.size() - 1);
}

}  // namespace

ManualPage manualPage(const std::string& templateText) {
  ManualPage page;
  std::set<std::string> described;
  const Command* open = nullptr;  // the command whose paragraph the lines belong to
  std::istringstream lines(templateText);
  std::string line;
  while (std::getline(lines, line)) {
    const std::optional<std::string> name = commandMarker(line);
    if (open != nullptr && (name || line.rfind(".SH", 0) == 0)) {
      addOptionList(page.text, open->options);
      open = nullptr;
    }
    if (name) {
      open = commandNamed(*name);
      // A null command short-circuits the insert, so only real names enter the set.
      if (open == nullptr || !described.insert(*name).second) {
        page.problem = "the template names '" + *name + "' " +
                       (open == nullptr ? "which is no command" : "twice");
        return page;
      }
      page.text += ".TP\n" + roffSynopsis(*open) + "\n";
    } else if (line == "@COMMON@") {
      addOptionList(page.text, commonOptions());
    } else {
      page.text += line + "\n";
    }
  }
  if (open != nullptr) addOptionList(page.text, open->options);
  // Reached only when every marker was valid. The text is complete even if a problem is set here.
  for (const Command& c : commands()) {
    if (described.count(c.name) == 0) {
      page.problem = std::string("the template does not describe '") + c.name + "'";
    }
  }
  return page;
}

}  // namespace arv::tool
