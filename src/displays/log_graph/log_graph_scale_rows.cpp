// Reading the Scales dialog's rows.
#include "displays/log_graph/log_graph_scale_rows.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>

namespace arv {

namespace {

// Turns fixed scale ranges into editable text rows and turns typed rows back into ranges.
// scaleRowsOf formats each channel's limits with numberText, and rangesOfScaleRows parses the
// fixed rows with numberOf. The check goes down the rows and stops at the first bad one, so its
// result holds either ranges or one error with its row, not both.
std::string numberText(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", value);
  return text;
}

// A whole decimal number, blanks around it allowed; nothing for anything else.
std::optional<double> numberOf(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  const size_t last = text.find_last_not_of(' ');
  if (first == std::string::npos) return std::nullopt;
  // from_chars takes a minus sign but no plus, so a leading plus is stepped over here; a plus
  // alone leaves nothing to parse and fails.
  if (text[first] == '+') ++first;
  double value = 0;
  const char* end = text.data() + last + 1;
  const auto [at, error] = std::from_chars(text.data() + first, end, value);
  // Stopping short of the end rejects text such as "12x", and the finite test rejects "inf" and
  // "nan", which from_chars accepts.
  if (error != std::errc{} || at != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

}  // namespace

std::vector<ScaleRow> scaleRowsOf(const std::vector<LogGraphFixedRange>& ranges) {
  std::vector<ScaleRow> rows;
  for (const LogGraphChannelSpec& spec : kLogGraphChannels) {
    ScaleRow row{spec.channel, false, numberText(spec.low), numberText(spec.high)};
    for (const LogGraphFixedRange& range : ranges) {
      if (range.channel != spec.channel) continue;
      // The loop runs on after a match, so the last of several ranges for one channel wins.
      row = {spec.channel, true, numberText(range.low), numberText(range.high)};
    }
    rows.push_back(row);
  }
  return rows;
}

ScaleRowsCheck rangesOfScaleRows(const std::vector<ScaleRow>& rows) {
  ScaleRowsCheck check;
  for (size_t i = 0; i < rows.size(); ++i) {
    const ScaleRow& row = rows[i];
    if (!row.fixed) continue;
    const std::string name = logGraphChannelSpec(row.channel).name;
    const std::optional<double> low = numberOf(row.low);
    const std::optional<double> high = numberOf(row.high);
    if (!low || !high) {
      // With both limits unreadable the minimum is reported first; the maximum is blamed only when
      // the minimum parsed.
      check.inMaximum = low.has_value();
      check.error = name + ": the " + (!low ? "minimum '" + row.low : "maximum '" + row.high) +
                    "' is not a number";
    } else if (std::fabs(*low) > kLargestScaleLimit || std::fabs(*high) > kLargestScaleLimit) {
      check.inMaximum = std::fabs(*low) <= kLargestScaleLimit;
      check.error = name + ": the limits must lie between -1000000 and 1000000";
    } else if (!(*low < *high)) {
      check.error = name + ": the minimum must be below the maximum";
    } else {
      check.ranges.push_back({row.channel, *low, *high});
      continue;
    }
    check.row = static_cast<int>(i);
    // Ranges gathered from earlier good rows are dropped, so a failed check hands back no partial
    // set.
    check.ranges.clear();
    return check;
  }
  return check;
}

}  // namespace arv
