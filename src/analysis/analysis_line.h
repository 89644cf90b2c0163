// One line of the analysis file: 107 characters and CR LF, one per good frame of a log, with the
// flag byte in column 0. This header holds the layout and the reading of a line's fields.
#pragma once

#include <array>
#include <string>

#include "protocol/frame_layout.h"

namespace arv {

constexpr int kAnalysisLineSize = 109;
constexpr int kAnalysisLineChars = 107;
constexpr int kFramesPerProgressStep = 17;
constexpr long kLogBytesPerProgressStep = kSecondOfFrames;

using AnalysisLine = std::array<char, kAnalysisLineSize>;

// Column 0 of a line. Highlight is written over the line's own flag while it is selected.
enum class LineFlag : char { Plain = '0', Mark = '1', Time = '2', Highlight = '9' };

// "1" after a mark record, else "2" after a time record, else "0"; the texts are the frame
// reader's zero-terminated mark and time texts.
LineFlag lineFlagFor(const char* markText, const char* timeText);

// The fields the quarter-mile timing and its graph read back from a line's text.
struct AnalysisLineFields {
  char flag = '0';
  int vssCount = 0;       // columns 1-3
  int pulsesPerMile = 0;  // columns 5-10
  std::string runTime;    // columns 12-18, "h:mm:ss"
  int rpm = 0;            // columns 20-23
  double speed = 0;       // columns 25-27, in the unit the line was built with
  double tps = 0;         // columns 33-35
  double o2mV = 0;        // columns 45-48
  double wideband = 0;    // columns 96-99
};

AnalysisLineFields readAnalysisLineFields(const char* line);

}  // namespace arv
