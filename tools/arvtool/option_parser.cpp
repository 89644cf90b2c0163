// The option table read through getopt_long.
#include "option_parser.h"

#include <getopt.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace arv::tool {

namespace {

// Turns one command's words into stored option values and operands, or into a single error
// message. parseCommandLine joins the command's options with the common ones, builds getopt_long's
// tables from that list and loops over the words. The value getopt_long returns leads back to the
// table entry, whose kind and range decide whether the argument is accepted. Required options and
// operands are checked after the loop, once help and version are ruled out. The results keep
// pointers into the option tables, so those must outlive them.
constexpr Option kCommon[] = {
    {"help", 'h', ValueKind::Flag, nullptr, "show this help and exit"},
    {"version", 0, ValueKind::Flag, nullptr, "show the version and exit"},
};

// getopt_long's value for the option at index i of the joined table (above any character).
constexpr int kIndexBase = 0x100;

// %g keeps six significant digits and drops trailing zeros: 8.0 prints as "8", 1000000 as "1e+06".
std::string formatNumber(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

std::optional<double> readNumber(const std::string& text, bool whole) {
  // strtod would skip leading white space, so it is refused here.
  if (text.empty() || std::isspace(static_cast<unsigned char>(text[0]))) return std::nullopt;
  char* end = nullptr;
  // strtod sets errno on a range error but does not clear it on success, so an old value would
  // look like a failure.
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // "12x" stops at the x and "abc" at its first character, so both fail the end test. "inf" and
  // "nan" do parse and are caught by isfinite.
  if (errno != 0 || *end != '\0' || !std::isfinite(v)) return std::nullopt;
  // The value counts, not its spelling: "1e3" and "4.0" pass as whole numbers.
  if (whole && v != std::floor(v)) return std::nullopt;
  return v;
}

// Compares whole words, so "id" does not match "idle". At the last word bar is the string's size,
// and start then moves past it and ends the loop.
bool isChoice(const char* choices, const std::string& value) {
  const std::string_view all(choices);
  size_t start = 0;
  while (start <= all.size()) {
    const size_t bar = std::min(all.find('|', start), all.size());
    if (all.substr(start, bar - start) == value) return true;
    start = bar + 1;
  }
  return false;
}

std::string listChoices(const char* choices) {
  std::string list(choices);
  const size_t last = list.rfind('|');
  // The last bar is replaced first, while it can still be told from the others: "drive|idle|wot"
  // becomes "drive|idle or wot", then "drive, idle or wot".
  if (last != std::string::npos) list.replace(last, 1, " or ");
  for (size_t bar = list.find('|'); bar != std::string::npos; bar = list.find('|', bar)) {
    list.replace(bar, 1, ", ");
  }
  return list;
}

std::string seeHelp(const std::string& command) { return " (see arvtool " + command + " --help)"; }

// The operands against their list: how many, and the fixed words.
std::optional<std::string> operandProblem(std::span<const Operand> spec,
                                          const std::vector<std::string>& given) {
  size_t needed = 0;
  for (const Operand& o : spec) needed += o.optional ? 0 : 1;
  const bool repeats = !spec.empty() && spec.back().repeats;
  // The index is in range because needed is at most the list's size. The name is the right one as
  // long as required operands come before optional ones.
  if (given.size() < needed) return std::string("missing ") + spec[given.size()].name;
  if (given.size() > spec.size() && !repeats) {
    return "unexpected argument '" + given[spec.size()] + "'";
  }
  for (size_t i = 0; i < given.size() && i < spec.size(); ++i) {
    if (spec[i].choices != nullptr && !isChoice(spec[i].choices, given[i])) {
      return "'" + given[i] + "' is not " + listChoices(spec[i].choices);
    }
  }
  return std::nullopt;
}

}  // namespace

std::span<const Option> commonOptions() { return kCommon; }

std::string optionKey(const Option& option) {
  if (option.name[0] != '\0') return std::string("--") + option.name;
  return std::string("-") + option.shortName;
}

bool ParsedArgs::has(std::string_view key) const {
  for (const auto& [option, value] : given_) {
    // Compares the option's key, not what was typed: "-h" is found under "--help", and "-h" as a
    // key finds nothing.
    if (optionKey(*option) == key) return true;
  }
  return false;
}

std::optional<std::string> ParsedArgs::text(std::string_view key) const {
  // Walks backwards so that a repeated option yields its last value. A flag yields an empty
  // string, not nothing.
  for (auto it = given_.rbegin(); it != given_.rend(); ++it) {
    if (optionKey(*it->first) == key) return it->second;
  }
  return std::nullopt;
}

std::optional<double> ParsedArgs::number(std::string_view key) const {
  const std::optional<std::string> value = text(key);
  if (!value) return std::nullopt;
  return readNumber(*value, false);
}

void ParsedArgs::add(const Option& option, std::string value) {
  // Keeps the option's address, so it must be an entry of a lasting table, not a temporary.
  given_.emplace_back(&option, std::move(value));
}

std::optional<std::string> valueProblem(const Option& o, const std::string& value) {
  const std::string bad = "bad value '" + value + "' for " + optionKey(o) + ": ";
  switch (o.kind) {
    case ValueKind::Integer:
    case ValueKind::Number: {
      const bool whole = o.kind == ValueKind::Integer;
      const std::optional<double> v = readNumber(value, whole);
      // Both ends of the range are accepted. The test for no number comes first, as the
      // comparisons read the value.
      if (!v || *v < o.low || *v > o.high) {
        return bad + (whole ? "a whole number" : "a number") + " from " + formatNumber(o.low) +
               " to " + formatNumber(o.high);
      }
      return std::nullopt;
    }
    case ValueKind::Choice:
      if (!isChoice(o.choices, value)) return bad + listChoices(o.choices);
      return std::nullopt;
    case ValueKind::File:
      if (value == "-") return bad + "a file name (this one cannot be standard input or output)";
      [[fallthrough]];
    case ValueKind::Stream:
    case ValueKind::Port:
    case ValueKind::Text:
    case ValueKind::Names:
      if (value.empty()) return bad + "an empty " + o.value;
      return std::nullopt;
    case ValueKind::Flag:
      return std::nullopt;
  }
  return std::nullopt;
}

namespace {

// The tables getopt_long reads. '-': operands come back in place, so they may sit between
// options; ':': a missing value is told apart from an unknown option.
struct GetoptTables {
  std::string shortOptions = "-:";
  std::vector<option> longOptions;
};

GetoptTables getoptTables(const std::vector<const Option*>& all) {
  GetoptTables tables;
  for (size_t i = 0; i < all.size(); ++i) {
    const int hasArg = all[i]->kind == ValueKind::Flag ? no_argument : required_argument;
    if (all[i]->shortName != 0) {
      tables.shortOptions += all[i]->shortName;
      if (hasArg == required_argument) tables.shortOptions += ':';
    }
    if (all[i]->name[0] != '\0') {
      // The option at index 2 gets 0x102, which cannot collide with a short option's character.
      tables.longOptions.push_back(
          {all[i]->name, hasArg, nullptr, kIndexBase + static_cast<int>(i)});
    }
  }
  // getopt_long finds the end of the table by this all-zero entry.
  tables.longOptions.push_back({nullptr, 0, nullptr, 0});
  return tables;
}

// The option getopt_long's value C stands for: an index into ALL, or a short name.
const Option* optionOf(const std::vector<const Option*>& all, int c) {
  if (c >= kIndexBase) return all[static_cast<size_t>(c - kIndexBase)];
  // The command's own options come before the common ones in the list, so on a shared short name
  // the command's wins.
  for (const Option* o : all) {
    if (o->shortName == c) return o;
  }
  return nullptr;
}

// What getopt_long refused with C (':' a missing value, '?' the rest); WORD is the argument.
std::string refusal(int c, const std::string& word, const std::vector<const Option*>& all) {
  if (c == ':') {
    const Option* missing = optionOf(all, optopt);
    if (missing == nullptr) return "an option needs a value";
    return optionKey(*missing) + " needs a value " + missing->value;
  }
  // A long flag written as "--csv=x" is refused with its own table value in optopt.
  if (optopt >= kIndexBase) return optionKey(*optionOf(all, optopt)) + " takes no value";
  if (optopt != 0) return std::string("unknown option '-") + char(optopt) + "'";
  // optopt is 0 for an unknown long option, so the name comes from the word itself: "--foo=3" is
  // reported as "--foo".
  return "unknown option '" + word.substr(0, word.find('=')) + "'";
}

// A required option left out, or operands that do not fit.
std::optional<std::string> incompleteness(std::span<const Option> options,
                                          std::span<const Operand> operands,
                                          const ParsedArgs& args) {
  for (const Option& o : options) {
    // A required option needs a value name in its table entry, since the message appends it.
    if (o.required && !args.has(optionKey(o))) return "missing " + optionKey(o) + " " + o.value;
  }
  return operandProblem(operands, args.operands);
}

}  // namespace

ParseResult parseCommandLine(std::span<const Option> options, std::span<const Operand> operands,
                             const std::string& command, const Args& args) {
  std::vector<const Option*> all;
  for (const Option& o : options) all.push_back(&o);
  for (const Option& o : kCommon) all.push_back(&o);
  const GetoptTables tables = getoptTables(all);

  std::vector<std::string> words{"arvtool " + command};
  // getopt_long wants writable char pointers, so the words are copied. The vector must not grow
  // once those pointers are taken.
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);

  ParseResult result;
  const auto refuse = [&](std::string message) {
    result.outcome = ParseResult::Outcome::Error;
    result.error = std::move(message) + seeHelp(command);
    return result;
  };
  const int argc = static_cast<int>(words.size());
  optind = 0;  // glibc: start afresh, as for a new argument vector
  // Keeps getopt_long from printing its own messages; refusal words them instead.
  opterr = 0;
  for (;;) {
    // getopt's state is global: arvtool parses its one command line before it starts any thread.
    // NOLINTNEXTLINE(concurrency-mt-unsafe)
    const int c = getopt_long(argc, argv.data(), tables.shortOptions.c_str(),
                              tables.longOptions.data(), nullptr);
    if (c == -1) break;
    const std::string word = optind - 1 < argc ? argv[static_cast<size_t>(optind - 1)] : "";
    // The leading '-' in the short options makes getopt_long return 1 for an operand, so this must
    // come before the option lookup.
    if (c == 1) {
      result.args.operands.emplace_back(optarg);
      continue;
    }
    // The first refusal ends the parse, so a bad option wins even over an earlier --help.
    if (c == ':' || c == '?') return refuse(refusal(c, word, all));
    const Option* o = optionOf(all, c);
    if (o == nullptr) return refuse("unknown option '" + word + "'");
    const std::string value = optarg != nullptr ? optarg : "";
    if (std::optional<std::string> problem = valueProblem(*o, value)) return refuse(*problem);
    result.args.add(*o, value);
  }
  // After "--" getopt_long stops and leaves the rest unread: in "-- -x" the word "-x" becomes an
  // operand.
  for (int i = optind; i < argc; ++i)
    result.args.operands.emplace_back(argv[static_cast<size_t>(i)]);

  // Comes before the completeness check, so --help works without the required operands. Help wins
  // over version when both are given.
  if (result.args.has("--help")) {
    result.outcome = ParseResult::Outcome::Help;
    return result;
  }
  if (result.args.has("--version")) {
    result.outcome = ParseResult::Outcome::Version;
    return result;
  }
  if (std::optional<std::string> problem = incompleteness(options, operands, result.args)) {
    return refuse(*problem);
  }
  return result;
}

}  // namespace arv::tool
