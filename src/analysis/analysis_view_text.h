// What the analysis display draws from its file: the two header lines, the visible text of a
// line and the background a row gets from its flag and the last digit of its seconds.
#pragma once

#include <cstdint>
#include <string>

namespace arv {

constexpr int kAnalysisRows = 26;
constexpr int kAnalysisRowText = 96;  // columns 11-106

struct RowColour {
  uint8_t r, g, b;
  friend bool operator==(const RowColour&, const RowColour&) = default;
};

constexpr RowColour kAnalysisEvenSecond{240, 240, 240};
constexpr RowColour kAnalysisOddSecond{220, 220, 220};
constexpr RowColour kAnalysisMarkRow{245, 247, 113};
constexpr RowColour kAnalysisTimeRow{103, 245, 103};
constexpr RowColour kAnalysisHighlightRow{103, 103, 245};
// The text background of the display, which the first row inherits when its flag is unknown.
constexpr RowColour kAnalysisBackground{220, 220, 220};

constexpr const char* kAnalysisTitle = "Data Analysis";
constexpr const char* kAnalysisHeader1 =
    " RUNTIME          MAP TPS CTS IAT   O2 Gms SA  sPW  aPW  DC AE  PE  CL                 WB  "
    "aePW";

// The second header line with the units; each degree sign is the single byte 0xB0.
std::string analysisHeader2(bool kph, bool celsius);

// The 96 characters of a line that a row shows, from the space before the run time on.
std::string analysisRowText(const char* line);

// The background of a row by the line's flag; any other flag keeps the previous row's background.
RowColour analysisRowBackground(const char* line, RowColour previous);

}  // namespace arv
