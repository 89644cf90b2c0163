// Drawing the analysis display: the title and log name, the two header lines, the 26 rows with
// their shading and the frame around them.
#pragma once

#include <string>
#include <vector>

#include "analysis/analysis_view.h"
#include "platform/canvas.h"

namespace arv {

// The rows area a redraw of the rows repaints (the text area inside the frame).
constexpr Rect kAnalysisRowsArea{2, 104, 773, 547};

struct AnalysisPicture {
  bool fileOpen = false;
  std::string name;     // the first 30 characters of [ANALYSISNAME]
  std::string header2;  // with the units
  std::vector<AnalysisRow> rows;
};

// What the display shows now, read from the view.
AnalysisPicture analysisPictureOf(AnalysisView& view);

// The whole display: labels, blank rows, the frame, then the rows of the picture.
void drawAnalysisView(Canvas& canvas, const AnalysisPicture& picture);

}  // namespace arv
