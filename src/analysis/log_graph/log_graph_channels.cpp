// Reading a channel's number back from the columns of an analysis line.
#include "analysis/log_graph/log_graph_channels.h"

#include "analysis/same_name.h"

namespace arv {

const LogGraphChannelSpec& logGraphChannelSpec(LogGraphChannel channel) {
  return kLogGraphChannels[static_cast<size_t>(channel)];
}

const char* logGraphChannelUnit(LogGraphChannel channel, LogGraphUnits units) {
  switch (channel) {
    case LogGraphChannel::Speed:
      return units.kph ? "km/h" : "mph";
    case LogGraphChannel::Coolant:
    case LogGraphChannel::IntakeAir:
      return units.celsius ? "\xB0"
                             "C"
                           : "\xB0"
                             "F";
    default:
      return logGraphChannelSpec(channel).unit;
  }
}

std::optional<LogGraphChannel> logGraphChannelNamed(std::string_view name) {
  for (const LogGraphChannelSpec& spec : kLogGraphChannels) {
    if (sameNameIgnoringCase(spec.name, name)) return spec.channel;
  }
  return std::nullopt;
}

// The fields are printed by %d and %.Nf into fixed widths, so a small parser of sign, digits and
// one decimal point reads every one of them; it avoids a locale-dependent strtod per field.
double logGraphChannelValue(const char* line, LogGraphChannel channel) {
  const LogGraphChannelSpec& spec = logGraphChannelSpec(channel);
  double value = 0;
  double scale = 0;  // 0 before the decimal point, then 0.1, 0.01 …
  bool negative = false;
  for (int c = spec.firstColumn; c <= spec.lastColumn; ++c) {
    const char ch = line[c];
    if (ch == '-') {
      negative = true;
    } else if (ch == '.') {
      scale = 0.1;
    } else if (ch >= '0' && ch <= '9') {
      if (scale == 0) {
        value = value * 10 + (ch - '0');
      } else {
        value += (ch - '0') * scale;
        scale /= 10;
      }
    }
  }
  return negative ? -value : value;
}

}  // namespace arv
