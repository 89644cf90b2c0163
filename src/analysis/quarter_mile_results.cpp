// Formatting a quarter-mile run's results.
#include "analysis/quarter_mile_results.h"

#include <cctype>
#include <cstdio>

namespace arv {

namespace {

// "12.345", or empty for a mark the run did not reach.
std::string figure(double value) {
  if (value <= 0) return "";
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", value);
  return text;
}

// Pads the name to 12 characters so the figures line up; a longer name would be cut. The default
// mph of 0 leaves the trap speed out.
std::string textRow(const char* name, double seconds, double mph = 0) {
  std::string row = name;
  row.resize(12, ' ');
  row += seconds > 0 ? figure(seconds) + " s" : "not reached";
  if (mph > 0) row += "  trap " + figure(mph) + " mph";
  return row + "\r\n";
}

// A log name in a CSV field: quoted, with its quotes doubled.
std::string csvField(std::string_view text) {
  std::string out = "\"";
  for (char c : text) {
    // The extra quote goes in before the quote itself, so a"b becomes "a""b".
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

}  // namespace

std::string quarterMileResultsText(const QuarterMileResult& r, std::string_view log) {
  std::string text = "1/4 Mile: ";
  text.append(log);
  if (!r.runTime.empty()) text += ", start at " + r.runTime;
  text += "\r\n";
  text += textRow("0-60 mph", r.zeroToSixty);
  text += textRow("60 ft", r.sixtyFoot);
  text += textRow("330 ft", r.threeThirtyFoot);
  text += textRow("1/8 mile", r.eighthMile, r.eighthMileSpeed);
  text += textRow("1/4 mile", r.quarterMile, r.quarterMileSpeed);
  return text;
}

std::string quarterMileResultsCsv(const QuarterMileResult& r, std::string_view log) {
  std::string csv =
      "log,start,zero_to_sixty_s,sixty_foot_s,three_thirty_foot_s,eighth_mile_s,"
      "eighth_mile_mph,quarter_mile_s,quarter_mile_mph\r\n";
  csv += csvField(log) + "," + r.runTime;
  // The order must follow the heading above. A mark not reached gives an empty field, so the row
  // keeps its nine columns.
  for (double v : {r.zeroToSixty, r.sixtyFoot, r.threeThirtyFoot, r.eighthMile, r.eighthMileSpeed,
                   r.quarterMile, r.quarterMileSpeed}) {
    csv += "," + figure(v);
  }
  return csv + "\r\n";
}

// Looks at the last four characters without regard to case, so "RUN.CSV" counts. Shorter paths
// must be refused first, as the unsigned size() - 4 would wrap round and substr would throw.
bool wantsCsv(std::string_view path) {
  if (path.size() < 4) return false;
  const std::string_view tail = path.substr(path.size() - 4);
  std::string lower;
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold.
  for (char c : tail) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower == ".csv";
}

}  // namespace arv
