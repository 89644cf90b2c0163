// The quarter-mile graph's scales.
#include "analysis/quarter_mile_graph.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace arv {
namespace {

// The graph rounds by truncating after adding a half, as its scales are defined.
int offBase(double pixels) { return kGraphBaseY - static_cast<int>(std::trunc(pixels + 0.5)); }

std::string printed(const char* format, int value) {
  char text[16];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

// Each reading is scaled to pixels above the base line, with full scale at about 380: 8000 rpm
// gives 384, 127 mph 381, 204 km/h 379, and 1000 mV or 100 % throttle 382. Speed and oxygen are
// capped at their full scale; rpm and throttle are not.
GraphSample graphSampleOf(const AnalysisLineFields& line, bool kph, bool wideband) {
  GraphSample s;
  s.rpmY = offBase(line.rpm / 20.8333333);
  s.speedY =
      kph ? offBase(std::min(line.speed, 204.0) * 1.86) : offBase(std::min(line.speed, 127.0) * 3);
  if (wideband) {
    s.oxygenY = offBase((std::clamp(line.wideband, 10.0, 20.0) - 10) * 38.2);
  } else {
    s.oxygenY = offBase(std::min(line.o2mV, 1000.0) / 10 * 3.82);
  }
  s.throttleY = offBase(line.tps * 3.82);
  return s;
}

long graphLineAt(int cursorX, long startLine, int pixelsPerFrame) {
  // Integer division gives a frame all its pixels: at 3 per frame, offsets 0 to 2 are the start
  // line and 3 is the next.
  return (cursorX - kGraphFirstX) / pixelsPerFrame + startLine;
}

int graphCursorFor(int mouseX) { return std::clamp(mouseX, kGraphCursorMin, kGraphCursorMax); }

std::string rpmAxisLabel(int i) {
  // Labels go in half steps: i = 5 gives "2.5".
  char text[16];
  std::snprintf(text, sizeof text, "%d.%d", i / 2, (i % 2) * 5);
  return text;
}

std::string speedAxisLabel(int i) { return printed("%3d", 20 * i); }

std::string oxygenAxisLabel(int i, bool wideband) {
  if (wideband) return printed("%d", 10 + i);
  // Tenths without a leading zero, so 4 gives ".4"; 10 would print as ".10", hence the special
  // case.
  return i == 10 ? "1" : printed(".%d", i);
}

std::string throttleAxisLabel(int i) { return printed("%3d", 10 * i); }

}  // namespace arv
