// Usage lines and option help from the tables.
#include "command_help.h"

#include <cstdio>

namespace arv::tool {

namespace {

// With "usage: arvtool NAME " before it, the usage line stays within 80 columns.
constexpr size_t kUsageWidth = 54;
constexpr size_t kHelpColumn = 24;

// Choices take the place of the name. The dots go inside the brackets, so an optional repeated
// operand reads "[NAME...]".
std::string operandSynopsis(const Operand& o) {
  std::string text = o.choices != nullptr ? o.choices : o.name;
  if (o.repeats) text += "...";
  return o.optional ? "[" + text + "]" : text;
}

std::string joined(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) line += (line.empty() ? "" : " ") + w;
  return line;
}

}  // namespace

std::string wrapped(const std::string& text, size_t indent) {
  constexpr size_t kWidth = 80;
  std::string out;
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    const std::string word = text.substr(start, end - start);
    // The 1 is the joining space. With indent 2 and a line of 70 characters, a word of 7 makes
    // exactly 80 and stays; one of 8 starts a new line. A word too long for any line is kept
    // whole, as an empty line is not flushed.
    if (!line.empty() && indent + line.size() + 1 + word.size() > kWidth) {
      out += std::string(indent, ' ') + line + "\n";
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    start = end + 1;
  }
  // The loop flushes only when a word does not fit, so the last line is added here. Empty text
  // gives the indent and a newline.
  return out + std::string(indent, ' ') + line + "\n";
}

std::string optionSynopsis(const Option& option) {
  std::string text = optionKey(option);
  if (option.kind == ValueKind::Choice) return text + " " + option.choices;
  if (option.value != nullptr) text += std::string(" ") + option.value;
  return text;
}

// The pointers refer to the option tables themselves, not to copies. The command's own options
// come first, which is their order in the help.
std::vector<const Option*> allOptionsOf(const Command& command) {
  std::vector<const Option*> all;
  for (const Option& o : command.options) all.push_back(&o);
  for (const Option& o : commonOptions()) all.push_back(&o);
  return all;
}

std::string usageOf(const Command& command) {
  std::vector<std::string> fixed;
  std::vector<std::string> optional;
  for (const Operand& o : command.operands) fixed.push_back(operandSynopsis(o));
  for (const Option& o : command.options) {
    (o.required ? fixed : optional)
        .push_back(o.required ? optionSynopsis(o) : "[" + optionSynopsis(o) + "]");
  }
  std::vector<std::string> words = fixed;
  words.insert(words.end(), optional.begin(), optional.end());
  std::string line = joined(words);
  // Past the limit all optional options give way to one word, as in ve-learn's "--bin SRC.bin
  // --log LOG.dat -o NEW.bin [OPTIONS]". Operands and required options are kept even if they alone
  // exceed it.
  if (line.size() <= kUsageWidth) return line;
  fixed.emplace_back("[OPTIONS]");
  return joined(fixed);
}

std::string helpOf(const Command& command) {
  std::string text = "usage: arvtool " + std::string(command.name) + " " + usageOf(command) +
                     "\n\n" + wrapped(command.summary, 2) + "\noptions:\n";
  for (const Option* o : allOptionsOf(command)) {
    std::string head = "  " + optionSynopsis(*o);
    if (o->shortName != 0 && o->name[0] != '\0') {
      head = "  -" + std::string(1, o->shortName) + ", " + optionSynopsis(*o);
    }
    // At least two spaces must separate head and help: "  --csv" has 7 characters and gets 17
    // spaces, while a head of 23 or more puts its help on the next line.
    head += head.size() + 2 <= kHelpColumn ? std::string(kHelpColumn - head.size(), ' ')
                                           : "\n" + std::string(kHelpColumn, ' ');
    text += head + o->help + "\n";
  }
  return text;
}

}  // namespace arv::tool
