// Drawing the diagnostics display's frames, graph axes and labels.
#include "displays/diagnostics/diagnostics_static.h"

#include <cstdio>

#include "displays/diagnostics/diagnostics_graph.h"
#include "displays/status_panel/text_style.h"

namespace arv {
namespace {

// Paints the layer that stays put under the diagnostics values: frames, axes, scales and labels.
// Ticks, grid lines and scale numbers take their height from graphScaleOffset, which divides the
// graph's 191 pixels into ten steps, so they stay level with each other and with the traces. With
// a wideband channel the AFR scale takes the place next to the graph and the mV scale moves out to
// the left of it.
constexpr Rect kValueFrames[] = {
    {270, 50, 420, 96},   {530, 50, 680, 96},   {270, 102, 490, 206}, {270, 214, 490, 318},
    {530, 102, 750, 206}, {530, 214, 750, 318}, {10, 214, 230, 290},
};

// The graph's 2-pixel frame lies on the outside of (88, 329)-(772, 523), clear of the
// scrolling area, so that scrolling never drags the frame into the graph.
constexpr Rect kGraphFrameOuter{88, 329, 773, 524};
constexpr Rect kGraphFrameInner{89, 330, 772, 523};

struct Label {
  int x, y;
  const char* text;
};

// "\260" (0xB0) is the degree sign.
constexpr Label kValueLabels[] = {
    {280, 60, "RPM:      "}, {280, 112, "MAP: "}, {420, 112, "Cnt's"},    {420, 142, "KPa  "},
    {420, 172, "Volts"},     {280, 224, "TPS: "}, {420, 224, "Cnt's"},    {420, 254, "Volts"},
    {540, 112, "CTS: "},     {680, 112, "Cnt's"}, {680, 142, "\260C   "}, {680, 172, "\260F   "},
    {540, 224, "IAT: "},     {680, 224, "Cnt's"}, {680, 254, "\260C   "}, {680, 284, "\260F   "},
    {20, 224, "O2:  "},      {160, 224, "Cnt's"}, {160, 254, "mV   "},
};
constexpr Label kSpeedLabel{540, 60, "MPH:      "};
constexpr Label kKphSpeedLabel{540, 60, "KPH:      "};

void line(Canvas& canvas, int x0, int y0, int x1, int y1) {
  canvas.moveTo(x0, y0);
  canvas.lineTo(x1, y1);
}

void paintFrames(Canvas& canvas) {
  for (const Rect& r : kValueFrames) canvas.frameRect(r);
  canvas.frameRect(kGraphFrameOuter);
  canvas.frameRect(kGraphFrameInner);
}

void paintAxes(Canvas& canvas, bool wideband) {
  for (int p = 0; p <= 10; ++p) {
    // Grid line p = 1 lies at 330 + 19 = 349, which is also where o2GraphY puts 900 mV.
    const int y = kGraphTopY + graphScaleOffset(p);
    line(canvas, 83, y, 88, y);
    // The second column of ticks serves the mV scale, whose numbers then end at x 38.
    if (wideband) line(canvas, 45, y, 50, y);
    if (p >= 1 && p <= 9) line(canvas, 89, y, 772, y);
  }
  TextStyleScope style(canvas, FontId::System, kDiagnosticsInk, kDiagnosticsValueBackground,
                       kLeftTop);
  char text[16];
  for (int p = 0; p <= 10; ++p) {
    // Marks start at y 522, just below the scrolling area, so they stay still. They count back
    // from the newest segment: x 770 is 0 and x 90 is 10. At 4 pixels a step, one mark is 17 drawn
    // frames.
    line(canvas, 90 + 68 * p, 522, 90 + 68 * p, 527);
    std::snprintf(text, sizeof text, "%2d", 10 - p);
    canvas.textOut(83 + 68 * p, 532, text);
  }
  canvas.setTextAlign(kRightTop);
  canvas.textOut(78, 532, "Seconds:");
}

void paintScale(Canvas& canvas, bool wideband) {
  TextStyleScope style(canvas, FontId::System, kO2TraceColour, kDiagnosticsValueBackground,
                       kRightTop);
  // Right edge of the mV numbers, just left of the ticks that belong to them.
  const int mvX = wideband ? 38 : 83;
  char text[16];
  for (int p = 0; p <= 10; ++p) {
    // Starts 7 pixels above the tick so that the number is centred on it: 700 mV is written at 323
    // + 57 = 380, its tick is at 387.
    const int y = 323 + graphScaleOffset(p);
    std::snprintf(text, sizeof text, "%4d", 1000 - 100 * p);
    canvas.textOut(mvX, y, text);
  }
  canvas.textOut(153, 305, "NB O2");
  canvas.textOut(mvX, 305, "mV");
  if (!wideband) return;
  // From here on the text has the wideband trace's colour, so numbers and heading also act as the
  // legend.
  canvas.setTextColour(kWidebandTraceColour);
  for (int p = 0; p <= 10; ++p) {
    std::snprintf(text, sizeof text, "%4.1f", 20.0 - p);
    canvas.textOut(83, 323 + graphScaleOffset(p), text);
  }
  canvas.textOut(218, 305, "WB O2");
  canvas.textOut(83, 305, "AFR");
}

void paintLabels(Canvas& canvas, bool kph) {
  TextStyleScope style(canvas, FontId::LargeBold, kDiagnosticsInk, kDiagnosticsValueBackground,
                       kLeftTop);
  for (const Label& l : kValueLabels) canvas.textOut(l.x, l.y, l.text);
  const Label& speed = kph ? kKphSpeedLabel : kSpeedLabel;
  canvas.textOut(speed.x, speed.y, speed.text);
}

}  // namespace

// Rounds each multiple by itself, so ten steps give 191, the distance from kGraphTopY to
// kGraphBottomY; adding up rounded steps of 19 would give 190.
int graphScaleOffset(int p) { return nearest(p * 19.125); }

void paintDiagnosticsStatic(Canvas& canvas, bool kph, bool wideband) {
  // paintFrames and paintAxes must run before the old pen is put back, because the ticks and grid
  // lines use this one. Labels and scale are text only.
  const Pen previous = canvas.setPen({kDiagnosticsInk, 1, PenStyle::Solid});
  paintFrames(canvas);
  paintAxes(canvas, wideband);
  canvas.setPen(previous);
  paintLabels(canvas, kph);
  paintScale(canvas, wideband);
}

}  // namespace arv
