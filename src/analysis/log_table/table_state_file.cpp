// Reading and writing the log table's settings file.
#include "analysis/log_table/table_state_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "analysis/log_graph/log_graph_state_file.h"
#include "platform/regular_open.h"

namespace arv {

namespace {

// Far more than the file ever holds; a larger file is not this program's.
constexpr size_t kMaxStateBytes = 4096;

// One word of the file and the enum value it stands for, kept as an int so that nameOf and valueOf
// can serve all three tables.
struct Named {
  const char* name;
  int value;
};
// These words are the file's format. After a word is changed, a line saved with the old one no
// longer matches and its setting falls back to the default.
constexpr Named kStats[] = {{"mean", static_cast<int>(TableStat::Mean)},
                            {"min", static_cast<int>(TableStat::Min)},
                            {"max", static_cast<int>(TableStat::Max)},
                            {"count", static_cast<int>(TableStat::Count)},
                            {"sum", static_cast<int>(TableStat::Sum)}};
constexpr Named kTargets[] = {{"none", static_cast<int>(TableTarget::None)},
                              {"difference", static_cast<int>(TableTarget::Difference)},
                              {"ratio", static_cast<int>(TableTarget::Ratio)}};
constexpr Named kLoops[] = {{"any", static_cast<int>(TableLoop::Any)},
                            {"closed", static_cast<int>(TableLoop::ClosedOnly)},
                            {"open", static_cast<int>(TableLoop::OpenOnly)}};

// A value the table lacks is written as its first word, so the line can still be read back.
template <size_t N>
const char* nameOf(const Named (&names)[N], int value) {
  for (const Named& n : names) {
    if (n.value == value) return n.name;
  }
  return names[0].name;
}

// The match is exact, including case. On failure out keeps its value.
template <size_t N>
bool valueOf(const Named (&names)[N], const std::string& text, int& out) {
  for (const Named& n : names) {
    if (text == n.name) {
      out = n.value;
      return true;
    }
  }
  return false;
}

// Takes the text only as a whole: strtod must consume something, stop at the end and report no
// error, so "12x" and "1e999" fail. On failure out is left alone.
bool readNumber(const std::string& text, double lowest, double highest, double& out) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // The range is tested as a negated "inside" because strtod also reads "nan", which fails every
  // comparison and so is refused here.
  if (errno != 0 || end == text.c_str() || *end != '\0' || !(v >= lowest && v <= highest)) {
    return false;
  }
  out = v;
  return true;
}

// Whole numbers in other spellings pass, such as "5.0" or "1e2", but "5.5" does not. The range
// test must run first: casting a double beyond the range of int is undefined.
bool readInteger(const std::string& text, int lowest, int highest, int& out) {
  double v = 0;
  if (!readNumber(text, lowest, highest, v) || v != static_cast<int>(v)) return false;
  out = static_cast<int>(v);
  return true;
}

// An optional number: empty text is none.
void readOptional(const std::string& text, double lowest, double highest,
                  std::optional<double>& out) {
  double v = 0;
  // Empty text clears the setting, whereas text that cannot be used leaves it as it was.
  if (text.empty()) {
    out.reset();
  } else if (readNumber(text, lowest, highest, v)) {
    out = v;
  }
}

// The inverse of readOptional. %g keeps six significant digits, so 12.34567 is saved as 12.3457.
std::string optionalText(const std::optional<double>& v) {
  if (!v) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%g", *v);
  return text;
}

// Sets one field from one line. An unknown key or a refused value changes nothing: a refused value
// makes its branch false, and the later branches test for other keys. If a key is repeated, the
// last usable value wins.
void applyLine(const std::string& key, const std::string& value, TableState& s) {
  LogTableOptions& o = s.options;
  int n = 0;
  if (key == "CHANNEL") {
    if (const std::optional<int> channel = tableChannelNamed(value)) o.channel = *channel;
  } else if (key == "STAT" && valueOf(kStats, value, n)) {
    o.stat = static_cast<TableStat>(n);
  } else if (key == "TARGET" && valueOf(kTargets, value, n)) {
    o.target = static_cast<TableTarget>(n);
  } else if (key == "LOOP" && valueOf(kLoops, value, n)) {
    o.loop = static_cast<TableLoop>(n);
  } else if (key == "TPSLOW") {
    readOptional(value, -100, 1000, o.tpsLow);
  } else if (key == "TPSHIGH") {
    readOptional(value, -100, 1000, o.tpsHigh);
  } else if (key == "MINCTS") {
    readOptional(value, -100, 1000, o.minCoolant);
  } else if (key == "NOENRICH" && readInteger(value, 0, 1, n)) {
    o.noEnrichment = n == 1;
  } else if (key == "HOLDOFF" && readInteger(value, 0, 100000, n)) {
    o.enrichmentHoldoff = n;
  } else if (key == "MINCOUNT" && readInteger(value, 1, 1000000, n)) {
    // The range alone would let through the numbers between 0 and the two row counts, so these are
    // checked one by one.
    o.minCount = n;
  } else if (key == "ROWS" && readInteger(value, 0, kVeRowsExtended, n) &&
             (n == 0 || n == kVeRowsStandard || n == kVeRowsExtended)) {
    o.rows = n;
  } else if (key == "XPOS" && readInteger(value, -1, 100000, n)) {
    s.xPos = n;
  } else if (key == "YPOS" && readInteger(value, -1, 100000, n)) {
    s.yPos = n;
  }
}

}  // namespace

// The keys must match those applyLine tests for, or a saved setting is dropped on loading. An
// unset limit leaves nothing after the space, as in "[TPSLOW] ".
std::string tableStateText(const TableState& s) {
  const LogTableOptions& o = s.options;
  std::string text;
  auto line = [&text](const char* key, const std::string& value) {
    text += '[';
    text += key;
    text += "] ";
    text += value;
    text += "\r\n";
  };
  line("CHANNEL", kTableChannels[static_cast<size_t>(o.channel)].name);
  line("STAT", nameOf(kStats, static_cast<int>(o.stat)));
  line("TARGET", nameOf(kTargets, static_cast<int>(o.target)));
  line("LOOP", nameOf(kLoops, static_cast<int>(o.loop)));
  line("TPSLOW", optionalText(o.tpsLow));
  line("TPSHIGH", optionalText(o.tpsHigh));
  line("MINCTS", optionalText(o.minCoolant));
  line("NOENRICH", o.noEnrichment ? "1" : "0");
  line("HOLDOFF", std::to_string(o.enrichmentHoldoff));
  line("MINCOUNT", std::to_string(o.minCount));
  line("ROWS", std::to_string(o.rows));
  line("XPOS", std::to_string(s.xPos));
  line("YPOS", std::to_string(s.yPos));
  return text;
}

TableState tableStateFromText(const std::string& text) {
  TableState state;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line feed still counts.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // A carriage return left on the value would make both the word match and the number check
    // fail.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // "[KEY] value", the value possibly empty.
    const size_t close = line.find(']');
    if (!line.empty() && line[0] == '[' && close != std::string::npos) {
      // Skips the bracket and the space after it. For "[TPSLOW]" close is 7 and the size 8, so 9
      // is cut to 8 and the value is empty; substr would throw on 9.
      const size_t valueAt = std::min(line.size(), close + 2);
      applyLine(line.substr(1, close - 1), line.substr(valueAt), state);
    }
    start = end + 1;
  }
  return state;
}

TableState loadTableState(const std::string& path) {
  const std::optional<std::string> text = readSmallFile(path, kMaxStateBytes);
  return text ? tableStateFromText(*text) : TableState{};
}

bool saveTableState(const std::string& path, const TableState& state) {
  return replaceStateFile(path, tableStateText(state));
}

}  // namespace arv
