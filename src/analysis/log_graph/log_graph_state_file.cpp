// Reading and writing the log graph's state file: "[KEY] value" lines with CR LF.
#include "analysis/log_graph/log_graph_state_file.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "platform/file_replace.h"
#include "platform/regular_open.h"

namespace arv {

namespace {

// Far more than the file ever holds; a larger file is not this program's.
constexpr size_t kMaxStateBytes = 4096;

// Accepts the text only if all of it is one number within the limits: "12x", an empty text and a
// number too large for a long are refused. out is written only on success.
bool readNumber(const std::string& text, long lowest, long highest, long& out) {
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(text.c_str(), &end, 10);
  if (errno != 0 || end == text.c_str() || *end != '\0' || v < lowest || v > highest) return false;
  out = v;
  return true;
}

// Takes a comma-separated list as a whole or not at all. The names are gathered in a list of their
// own, so one unknown name or too many channels leaves out as it was.
bool readChannels(const std::string& text, std::vector<LogGraphChannel>& out) {
  std::vector<LogGraphChannel> channels;
  size_t start = 0;
  // The end itself is included, so the empty name after a trailing comma is looked up as well.
  // Without a further comma, start becomes one more than the size and the loop ends.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const auto channel = logGraphChannelNamed(std::string_view(text).substr(start, comma - start));
    if (!channel) return false;
    channels.push_back(*channel);
    start = comma + 1;
  }
  if (channels.empty() || channels.size() > static_cast<size_t>(kMaxLogGraphChannels)) return false;
  out = channels;
  return true;
}

// "RPM 0 8000,MAP 20 105": each channel's low and high limit.
bool readRanges(const std::string& text, std::vector<LogGraphFixedRange>& out) {
  std::vector<LogGraphFixedRange> ranges;
  size_t start = 0;
  // Unlike the channel list, an empty text is accepted here and clears the ranges, and a trailing
  // comma is ignored.
  while (start < text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string item = text.substr(start, comma - start);
    char name[8] = "";
    double low = 0;
    double high = 0;
    char extra = 0;
    // Exactly three fields must be read. The extra character catches anything left over: "RPM 0
    // 8000 x" gives four and is refused. The width of 7 leaves room in name for the closing zero.
    if (std::sscanf(item.c_str(), "%7s %lf %lf %c", name, &low, &high, &extra) != 3) return false;
    const auto channel = logGraphChannelNamed(name);
    // Written as a negated comparison so that a limit that is not a number is refused along with
    // equal or reversed ones; the size check also refuses infinities.
    if (!channel || !(high > low) || std::fabs(low) > 1e6 || std::fabs(high) > 1e6) return false;
    ranges.push_back({*channel, low, high});
    start = comma + 1;
  }
  out = ranges;
  return true;
}

// Sets at most one field. A line without the "[KEY] " form, an unknown key or a bad value changes
// nothing, so the field keeps its default or what an earlier line gave it; of several good lines
// with the same key the last one counts.
void applyLine(const std::string& line, LogGraphState& state) {
  const size_t close = line.find("] ");
  if (line.empty() || line[0] != '[' || close == std::string::npos) return;
  // For "[SPAN] 500" close is 5, so the key is the four characters from 1 and the value starts at
  // 7.
  const std::string key = line.substr(1, close - 1);
  const std::string value = line.substr(close + 2);
  long n = 0;
  if (key == "CHANNELS") {
    // The result can be ignored, since a refused list leaves the channels untouched.
    readChannels(value, state.channels);
  } else if (key == "SPAN" && readNumber(value, 0, LONG_MAX / 2, n)) {
    // The number is checked within the condition, so a bad one falls through to the other keys,
    // matches none and is dropped. Half of LONG_MAX as the limit here and for FIRST means that the
    // sum of the two still fits a long.
    state.span = n;
  } else if (key == "FIRST" && readNumber(value, 0, LONG_MAX / 2, n)) {
    state.first = n;
  } else if (key == "XPOS" && readNumber(value, -1, 100000, n)) {
    state.xPos = static_cast<int>(n);
  } else if (key == "YPOS" && readNumber(value, -1, 100000, n)) {
    state.yPos = static_cast<int>(n);
  } else if (key == "ALIGN") {
    if (const auto align = overlayAlignmentNamed(value)) state.align = *align;
  } else if (key == "RANGES") {
    readRanges(value, state.ranges);
  } else if (key == "XAXIS") {
    if (const auto axis = logGraphAxisNamed(value.c_str())) state.axis = *axis;
  }
}

// Writes the form that applyLine reads back, so a key or separator changed here has to be changed
// there too.
std::string stateText(const LogGraphState& state) {
  std::string channels;
  for (LogGraphChannel c : state.channels) {
    if (!channels.empty()) channels += ',';
    channels += logGraphChannelSpec(c).name;
  }
  char numbers[160];
  // Starts with the line end that closes the channel line. Even the longest numbers leave room in
  // the buffer.
  std::snprintf(numbers, sizeof numbers,
                "\r\n[SPAN] %ld\r\n[FIRST] %ld\r\n[XPOS] %d\r\n[YPOS] %d\r\n", state.span,
                state.first, state.xPos, state.yPos);
  std::string text = "[CHANNELS] ";
  text += channels;
  text += numbers;
  // The newer keys only when they differ from the defaults, so older files stay as they were.
  if (state.align != OverlayAlignment{}) {
    text += "[ALIGN] " + overlayAlignmentName(state.align) + "\r\n";
  }
  if (!state.ranges.empty()) {
    text += "[RANGES] ";
    for (size_t i = 0; i < state.ranges.size(); ++i) {
      char item[64];
      // %g keeps six significant digits, so a limit of 12345.67 comes back as 12345.7. Name and
      // limits are parted by single spaces and items by commas, as readRanges splits them.
      std::snprintf(item, sizeof item, "%s%s %g %g", i > 0 ? "," : "",
                    logGraphChannelSpec(state.ranges[i].channel).name, state.ranges[i].low,
                    state.ranges[i].high);
      text += item;
    }
    text += "\r\n";
  }
  if (state.axis != LogGraphAxis::Time) {
    text += std::string("[XAXIS] ") + logGraphAxisName(state.axis) + "\r\n";
  }
  return text;
}

}  // namespace

// Starts from the defaults and lets each line change its own field, so a file that cannot be read
// or lacks some keys still gives a usable state.
LogGraphState loadLogGraphState(const std::string& path) {
  LogGraphState state;
  const std::optional<std::string> read = readSmallFile(path, kMaxStateBytes);
  if (!read) return state;
  const std::string& text = *read;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // A last line without a line end is read like the others.
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(start, end - start);
    // Files with bare LF ends are read as well. A CR left in place would make readNumber refuse
    // every number.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    applyLine(line, state);
    start = end + 1;
  }
  return state;
}

bool saveLogGraphState(const std::string& path, const LogGraphState& state) {
  return replaceStateFile(path, stateText(state));
}

// Reduces the outcome to success or failure; the caller does not learn the reason.
bool replaceStateFile(const std::string& path, const std::string& text) {
  return replaceFile(path, text).ok();
}

}  // namespace arv
