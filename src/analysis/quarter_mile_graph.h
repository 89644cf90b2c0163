// The quarter-mile graph's model: where each analysis line puts the four curves (engine speed,
// vehicle speed, oxygen sensor, throttle), which line the cursor stands on, and the labels of the
// four vertical axes.
#pragma once

#include <string>

#include "analysis/analysis_line.h"
#include "analysis/quarter_mile.h"

namespace arv {

constexpr int kGraphPlotLeft = 110;
constexpr int kGraphPlotRight = 794;
constexpr int kGraphPlotTop = 120;
constexpr int kGraphPlotBottom = 504;
constexpr int kGraphFirstX = 111;  // the start line's x
constexpr int kGraphCursorStart = 122;
constexpr int kGraphCursorMin = 112;
constexpr int kGraphCursorMax = 792;
constexpr int kGraphBaseY = 504;

struct GraphSample {
  int rpmY = 0;
  int speedY = 0;
  int oxygenY = 0;
  int throttleY = 0;
};

// The four y values of a line. kph: its speed is in KPH; wideband: the oxygen curve is the AFR.
GraphSample graphSampleOf(const AnalysisLineFields& line, bool kph, bool wideband);

// The line under the cursor: (cursor x − 111) ÷ pixels per frame after the start line.
long graphLineAt(int cursorX, long startLine, int pixelsPerFrame);

// The cursor x a mouse x puts it at.
int graphCursorFor(int mouseX);

// The label of tick i of each axis.
std::string rpmAxisLabel(int i);                    // "0.0" … "8.0"
std::string speedAxisLabel(int i);                  // "%3d" of 20 × i
std::string oxygenAxisLabel(int i, bool wideband);  // ".0" … ".9", "1"; or 10 … 20
std::string throttleAxisLabel(int i);               // "%3d" of 10 × i

}  // namespace arv
