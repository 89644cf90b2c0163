// Header and row texts of the analysis display.
#include "analysis/analysis_view_text.h"

#include <cstdio>

namespace arv {

// Supplies the header, text and colours for drawing fixed-column analysis lines; a row's colour
// can come from the row above, so rows are coloured in order.
std::string analysisHeader2(bool kph, bool celsius) {
  char text[160];
  const char t = celsius ? 'C' : 'F';
  std::snprintf(
      text, sizeof text,
      " h:mm:ss  RPM %cPH KPa   %%  \xB0%c  \xB0%c   mV Sec  \xB0   mS   mS   %%   DE  DC  "
      "LN INT BLM IAC  AFR    mS",
      kph ? 'K' : 'M', t, t);
  return text;
}

// Copies exactly 96 characters without looking for a terminator, so the line needs at least 107.
std::string analysisRowText(const char* line) { return std::string(line + 11, kAnalysisRowText); }

RowColour analysisRowBackground(const char* line, RowColour previous) {
  switch (line[0]) {
    case '0':
      // Column 18 holds the last seconds digit: '7' gives 7 % 2 = 1, the odd shade.
      return ((line[18] - '0') % 2 == 0) ? kAnalysisEvenSecond : kAnalysisOddSecond;
    case '1':
      return kAnalysisMarkRow;
    case '2':
      return kAnalysisTimeRow;
    case '9':
      return kAnalysisHighlightRow;
    default:
      return previous;
  }
}

}  // namespace arv
