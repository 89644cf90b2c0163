// The options of an arvtool command as one table of plain records: the parser, the command's
// --help, the manual page and the bash completion are all made from it.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace arv::tool {

enum class ValueKind : uint8_t {
  Flag,     // no value
  Text,     // any text
  Choice,   // one of `choices`, separated by '|'
  Integer,  // a whole number from `low` to `high`
  Number,   // a decimal number from `low` to `high`
  File,     // a file to read or write ("-" is refused: it would only make a file named "-")
  Stream,   // a file, or "-" for standard output
  Port,     // a serial device (or COMn)
  Names,    // one or more of `names()`, separated by commas
};

// What the completion offers for a file: any file, data logs or images.
enum class FileKind : uint8_t { Any, Log, Bin };

struct Option {
  const char* name;  // the long name without "--"; empty for a short-only option
  char shortName;    // 0 without one
  ValueKind kind;
  const char* value;  // the value's name in the help (nullptr for a flag)
  const char* help;   // one line
  double low = 0;     // Integer and Number: the accepted range
  double high = 0;
  const char* choices = nullptr;  // Choice: "drive|idle|wot"
  FileKind files = FileKind::Any;
  bool required = false;
  std::vector<std::string> (*names)() = nullptr;  // Names (and Text with a fixed list)
};

// A word that is not an option: a log, an image, a sub-action.
struct Operand {
  const char* name;  // as the usage shows it, such as "LOG" or "IN.bin"
  FileKind files = FileKind::Any;
  const char* choices = nullptr;  // a fixed word such as "program|read"
  bool repeats = false;           // the last operand may be given more than once
  bool optional = false;
  std::vector<std::string> (*names)() = nullptr;  // words the completion offers
};

}  // namespace arv::tool

namespace arv::tool {

// Options several commands share, so that they read the same everywhere.
inline constexpr Option kConfigOption{
    "config", 0, ValueKind::File, "CFG",
    "settings from the configuration file CFG (empty: the built-in values)"};
inline constexpr Option kCsvOption{"csv", 0, ValueKind::Flag, nullptr,
                                   "comma-separated values instead of aligned text"};
// A data log; "-" reads it from standard input.
inline constexpr Operand kLogOperand{"LOG", FileKind::Log};

}  // namespace arv::tool
