// Reading the fields of an analysis line back from its text.
#include "analysis/analysis_line.h"

#include <cstdlib>
#include <string>

namespace arv {

// A mark wins when both texts are set; a null pointer counts like an empty text.
LineFlag lineFlagFor(const char* markText, const char* timeText) {
  if (markText != nullptr && markText[0] != '\0') return LineFlag::Mark;
  if (timeText != nullptr && timeText[0] != '\0') return LineFlag::Time;
  return LineFlag::Plain;
}

namespace {

// Both ends are included, so 12 to 18 copies 7 characters. The copy also ends the number for atoi
// and atof, which would otherwise read on into the following columns.
std::string columns(const char* line, int first, int last) {
  return std::string(line + first, static_cast<size_t>(last - first + 1));
}

int intAt(const char* line, int first, int last) {
  return std::atoi(columns(line, first, last).c_str());
}

double realAt(const char* line, int first, int last) {
  return std::atof(columns(line, first, last).c_str());
}

}  // namespace

// The columns must match the order and widths written by formatAnalysisLine. The line needs no
// terminator, but 100 characters must be readable.
AnalysisLineFields readAnalysisLineFields(const char* line) {
  AnalysisLineFields f;
  f.flag = line[0];
  f.vssCount = intAt(line, 1, 3);
  f.pulsesPerMile = intAt(line, 5, 10);
  f.runTime = columns(line, 12, 18);
  f.rpm = intAt(line, 20, 23);
  f.speed = realAt(line, 25, 27);
  f.tps = realAt(line, 33, 35);
  f.o2mV = realAt(line, 45, 48);
  f.wideband = realAt(line, 96, 99);
  return f;
}

}  // namespace arv
