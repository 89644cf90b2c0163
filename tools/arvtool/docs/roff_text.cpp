// roff escapes and fonts.
#include "docs/roff_text.h"

#include "command_help.h"

namespace arv::tool {

namespace {

// Turns option and operand records into roff text with font changes. Words are escaped first and
// wrapped in font codes afterwards, because escaping the finished string would also escape the
// backslashes of the codes. The synopsis and the option tags are joined from such finished pieces
// and must not pass through roffText again.
std::string bold(const std::string& text) { return "\\fB" + roffText(text) + "\\fR"; }
std::string italic(const std::string& text) { return "\\fI" + roffText(text) + "\\fR"; }

// "drive|idle|wot": the words in bold, the bars between them in roman.
std::string boldChoices(const std::string& choices) {
  std::string out;
  size_t start = 0;
  while (start <= choices.size()) {
    const size_t bar = std::min(choices.find('|', start), choices.size());
    // Even an empty word leaves font codes in the output, so this test is false only for the first
    // word.
    if (!out.empty()) out += "|";
    out += bold(choices.substr(start, bar - start));
    start = bar + 1;
  }
  return out;
}

std::string roffOperand(const Operand& o) {
  std::string text = o.choices != nullptr ? boldChoices(o.choices) : italic(o.name);
  if (o.repeats) text += "...";
  return o.optional ? "[" + text + "]" : text;
}

}  // namespace

std::string roffText(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\\') {
      out += "\\e";
    } else if (c == '-') {
      out += "\\-";
    } else {
      out += c;
    }
  }
  // A line starting with a dot or an apostrophe is a roff request. The zero-width \& keeps it
  // text: ".5" becomes "\&.5".
  if (!out.empty() && (out[0] == '.' || out[0] == '\'')) out.insert(0, "\\&");
  return out;
}

std::string roffOption(const Option& option) {
  std::string text = bold(optionKey(option));
  if (option.shortName != 0 && option.name[0] != '\0') {
    text = bold(std::string("-") + option.shortName) + ", " + text;
  }
  if (option.kind == ValueKind::Choice) return text + " " + boldChoices(option.choices);
  if (option.value != nullptr) text += " " + italic(option.value);
  return text;
}

std::string roffSynopsis(const Command& command) {
  std::string line = bold(command.name);
  for (const Operand& o : command.operands) line += " " + roffOperand(o);
  // Folding follows the usage text, so page and --help agree. Required options are still spelled
  // out, ahead of the optional ones.
  const bool folded = usageOf(command).find("[OPTIONS]") != std::string::npos;
  for (const Option& o : command.options) {
    if (o.required) line += " " + roffOption(o);
  }
  if (folded) return line + " [" + italic("OPTIONS") + "]";
  for (const Option& o : command.options) {
    if (!o.required) line += " [" + roffOption(o) + "]";
  }
  return line;
}

}  // namespace arv::tool
