// Painting the quarter-mile graph and moving its cursor.
#include "displays/analysis/quarter_mile_display.h"

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "analysis/quarter_mile_graph.h"
#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/text_style.h"

namespace arv {
namespace {

// Paints the quarter-mile results, axes, grid and curves, and lets the mouse drag a vertical
// cursor whose line is read out in a box. paint() draws everything from the view, starting the
// curves at its top line, and puts the inverted cursor on last within the plot. onMouse() tracks
// the drag and calls moveCursor(), which redraws just the cursor and the readout. Both paths share
// cursorX_, and the cursor on screen must stand where cursorX_ says, because it is removed by
// inverting the same pixels again.
constexpr Rgb kRpmColour{10, 10, 240};
constexpr Rgb kSpeedColour{10, 112, 10};
constexpr Rgb kOxygenColour{240, 10, 10};
constexpr Rgb kThrottleColour{240, 10, 240};
constexpr Rgb kGridColour{190, 190, 190};
constexpr Rgb kMarkTick{245, 247, 113};
constexpr Rgb kTimeTick{103, 245, 103};
// The y of tick 0 on all four axes and of the lowest grid line; values grow upwards, so their
// offsets are subtracted from it.
constexpr int kAxisBaseY = 503;

// The width of 4 pads short times with a blank: 9.87 gives " 9.9 sec.".
std::string seconds(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%4.1f sec.", value);
  return text;
}

std::string mph(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%3.0f mph", value);
  return text;
}

// The cast drops the fraction of the offset, not of the final y: i = 3 gives 114.6, cut to 114, so
// y is 389. i = 10 gives 121, the top of the vertical grid lines.
int gridY(int i) { return kAxisBaseY - static_cast<int>(38.2 * i); }

void line(Canvas& canvas, int x0, int y0, int x1, int y1) {
  canvas.moveTo(x0, y0);
  canvas.lineTo(x1, y1);
}

void drawResults(Canvas& canvas, const QuarterMileResult& r) {
  canvas.setTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
  canvas.textOut(171, 40, "0-60 mph:");
  canvas.textOut(171, 60, "60 foot:");
  canvas.textOut(171, 80, "330 foot:");
  canvas.textOut(321, 40, "1/8 Mile:");
  canvas.textOut(471, 40, "1/4 Mile:");
  canvas.setTextAlign(kRightTop);
  canvas.textOut(299, 40, seconds(r.zeroToSixty));
  canvas.textOut(299, 60, seconds(r.sixtyFoot));
  canvas.textOut(299, 80, seconds(r.threeThirtyFoot));
  canvas.textOut(441, 40, seconds(r.eighthMile));
  canvas.textOut(441, 60, mph(r.eighthMileSpeed));
  canvas.textOut(591, 40, seconds(r.quarterMile));
  canvas.textOut(591, 60, mph(r.quarterMileSpeed));
  canvas.setTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
  canvas.textOut(424, 552, "Seconds");
  canvas.textOut(16, 552, "RunTime:");
  canvas.textOut(82, 552, r.runTime);
}

void drawFrames(Canvas& canvas) {
  canvas.setPen({kTextBlack, 2, PenStyle::Solid});
  constexpr std::array<Point, 5> plot = {
      {{110, 120}, {794, 120}, {794, 506}, {110, 506}, {110, 119}}};
  canvas.polyline(plot);
  canvas.setPen({kTextBlack, 1, PenStyle::Solid});
  constexpr std::array<Point, 4> bar = {{{109, 506}, {109, 525}, {795, 525}, {795, 506}}};
  canvas.polyline(bar);
}

void drawLegend(Canvas& canvas, bool wideband, bool kph) {
  canvas.setTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
  canvas.setTextColour(kThrottleColour);
  canvas.textOut(20, 30, "TPS%");
  canvas.setTextColour(kOxygenColour);
  canvas.textOut(20, 50, wideband ? "O2 WB AFR" : "O2 NB V");
  canvas.setTextColour(kSpeedColour);
  canvas.textOut(20, 70, kph ? "KPH" : "MPH");
  canvas.setTextColour(kRpmColour);
  canvas.textOut(20, 90, "RPM x1000");
}

// One vertical axis: ticks of 4 pixels from x leftwards, labels right-aligned 8 pixels above
// each. The labels' opaque boxes reach down over their own ticks, so every label is drawn before
// any tick.
struct AxisSpec {
  Rgb colour;
  int x;
  int ticks;
  // A plain function pointer is enough here because the lambdas given for it capture nothing;
  // label is a std::function because the oxygen axis captures wideband.
  int (*yOf)(int);
  std::function<std::string(int)> label;
};

void drawAxes(Canvas& canvas, bool wideband, bool kph) {
  const std::array<AxisSpec, 4> axes = {{
      {kRpmColour, 109, 17, [](int i) { return kAxisBaseY - 24 * i; }, rpmAxisLabel},
      kph ? AxisSpec{kSpeedColour, 81, 11, [](int i) { return kAxisBaseY - 37 * i; },
                     speedAxisLabel}
          : AxisSpec{kSpeedColour, 81, 7, [](int i) { return kAxisBaseY - 60 * i; },
                     speedAxisLabel},
      {kOxygenColour, 50, 11, gridY, [wideband](int i) { return oxygenAxisLabel(i, wideband); }},
      {kThrottleColour, 25, 11, gridY, throttleAxisLabel},
  }};
  canvas.setTextAlign(kRightTop);
  for (const AxisSpec& axis : axes) {
    canvas.setTextColour(axis.colour);
    for (int i = 0; i < axis.ticks; ++i) canvas.textOut(axis.x, axis.yOf(i) - 8, axis.label(i));
  }
  for (const AxisSpec& axis : axes) {
    canvas.setPen({axis.colour, 1, PenStyle::Solid});
    for (int i = 0; i < axis.ticks; ++i) {
      line(canvas, axis.x, axis.yOf(i), axis.x - 4, axis.yOf(i));
    }
  }
}

void drawGrid(Canvas& canvas, const QuarterMileScale& scale) {
  canvas.setPen({kGridColour, 1, PenStyle::Solid});
  // Eleven lines at the same heights as the oxygen and throttle ticks; the RPM and speed ticks
  // have their own spacing and need not meet a grid line.
  for (int i = 0; i <= 10; ++i) line(canvas, 111, gridY(i), 793, gridY(i));
  canvas.setTextColour(kTextBlack);
  canvas.setTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
  for (int i = 0; i < scale.secondMarks; ++i) {
    // Uses the same pixels per line as drawCurves, so the marks stay in step with the curves when
    // the scale changes. With 2 pixels per frame, neighbouring marks are 2 *
    // kFramesPerProgressStep pixels apart.
    const int x = kGraphFirstX + kFramesPerProgressStep * scale.pixelsPerFrame * i;
    canvas.setPen({kGridColour, 1, PenStyle::Solid});
    line(canvas, x, 121, x, 504);
    canvas.setPen({kTextBlack, 1, PenStyle::Solid});
    line(canvas, x, 526, x, 530);
    char label[16];
    std::snprintf(label, sizeof label, "%2d", i);
    canvas.textOut(x - 8, 530, label);
  }
}

void drawMarkerTick(Canvas& canvas, char flag, int x) {
  if (flag != '1' && flag != '2') return;
  canvas.setPen({flag == '1' ? kMarkTick : kTimeTick, 1, PenStyle::Solid});
  // Three one-pixel strokes side by side make a tick 3 pixels wide, centred on x.
  for (int dx = -1; dx <= 1; ++dx) line(canvas, x + dx, 503, x + dx, 485);
}

// Joins each line's sample to the one before it, moving p pixels right per line. start is a line
// number, turned into a byte offset for each read. A short read means the end of the file: at the
// first line nothing is drawn, later the curves simply stop there.
void drawCurves(Canvas& canvas, LineStore& lines, long start, int p, bool kph, bool wideband) {
  AnalysisLine text{};
  if (lines.read(start * kAnalysisLineSize, text.data(), text.size()) != text.size()) return;
  AnalysisLineFields fields = readAnalysisLineFields(text.data());
  GraphSample previous = graphSampleOf(fields, kph, wideband);
  int x = kGraphFirstX;
  drawMarkerTick(canvas, fields.flag, x + p);
  for (long n = start + 1;; ++n) {
    if (lines.read(n * kAnalysisLineSize, text.data(), text.size()) != text.size()) break;
    fields = readAnalysisLineFields(text.data());
    const GraphSample next = graphSampleOf(fields, kph, wideband);
    const std::array<std::pair<Rgb, std::pair<int, int>>, 4> segments = {{
        {kRpmColour, {previous.rpmY, next.rpmY}},
        {kSpeedColour, {previous.speedY, next.speedY}},
        {kOxygenColour, {previous.oxygenY, next.oxygenY}},
        {kThrottleColour, {previous.throttleY, next.throttleY}},
    }};
    for (const auto& [colour, ys] : segments) {
      canvas.setPen({colour, 1, PenStyle::Solid});
      line(canvas, x, ys.first, x + p, ys.second);
    }
    drawMarkerTick(canvas, fields.flag, x + p);
    previous = next;
    // Checked after drawing, so the segment that reaches x = 790 is still drawn. With p = 2 the
    // last one starts at 788 or 789 and ends at 790 or 791, inside the plot's right edge at 794.
    if (x >= 790 - p) break;
    x += p;
  }
}

}  // namespace

// Forgets any drag begun on the previous surface but keeps cursorX_, so the cursor reappears in
// the same place. With a null surface moveCursor() still updates the position, without drawing.
void QuarterMileDisplay::attach(WindowSurface* surface) {
  surface_ = surface;
  dragging_ = false;
  inside_ = false;
}

void QuarterMileDisplay::paint(Canvas& canvas) {
  const QuarterMileResult& result = view_.quarterMile();
  const QuarterMileScale scale = quarterMileScale(result);
  TextStyleScope style(canvas, FontId::Title, kTextBlack, kPanelGrey, kLeftTop);
  canvas.textOut(331, 6, "Performance");
  canvas.setFont(FontId::System);
  const Size blank = canvas.textExtent(std::string(30, ' '));
  canvas.fillRect({20, 8, 20 + blank.width, 8 + blank.height}, kPanelGrey);
  canvas.textOut(20, 8, view_.titleName());
  drawResults(canvas, result);
  drawLegend(canvas, wideband(), kph());
  drawAxes(canvas, wideband(), kph());
  // After the axes, whose labels would break its left edge.
  drawFrames(canvas);
  drawGrid(canvas, scale);
  // While a job runs the worker may be writing the file, so the curves are left out and the rest
  // is still painted.
  if (AnalysisFile* file = view_.file(); file != nullptr && !view_.busy()) {
    drawCurves(canvas, *file, view_.topLine(), scale.pixelsPerFrame, kph(), wideband());
  }
  // Inverts whatever is beneath it, so it must follow the grid and curves; anything drawn over it
  // later in the plot would leave stray pixels when moveCursor() inverts the old place.
  drawCursor(canvas);
  canvas.setPen({kTextBlack, 1, PenStyle::Solid});
  constexpr std::array<Point, 5> box = {{{660, 5}, {760, 5}, {760, 109}, {660, 109}, {660, 5}}};
  canvas.polyline(box);
  canvas.setTextColour(kTextBlack);
  canvas.setTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
  canvas.textOut(710, 10, "RPM");
  canvas.textOut(710, 30, kph() ? "KPH" : "MPH");
  canvas.textOut(710, 50, wideband() ? "AFR" : "mV O2");
  canvas.textOut(710, 70, "% TPS");
  drawReadout(canvas);
}

// Its own undo: a second call with the same cursorX_ and unchanged pixels restores what was there.
void QuarterMileDisplay::drawCursor(Canvas& canvas) const {
  canvas.invertRect({cursorX_, 121, cursorX_ + 1, 505});
}

void QuarterMileDisplay::drawReadout(Canvas& canvas) {
  AnalysisFile* file = view_.file();
  if (file == nullptr || view_.busy()) return;
  AnalysisLine text{};
  const long line = graphLineAt(cursorX_, view_.topLine(), pixelsPerFrame());
  // Past the last line the read comes up short and the method returns before blanking, so values
  // already on screen stay.
  if (file->read(line * kAnalysisLineSize, text.data(), text.size()) != text.size()) return;
  // The fields below are views into text, cut at fixed columns and not copied, so text must live
  // until they are drawn.
  const std::string_view all(text.data(), text.size());
  struct Field {
    int x, y;
    std::string_view value;
  };
  const std::array<Field, 5> fields = {{
      {705, 10, all.substr(20, 4)},
      {705, 30, all.substr(25, 3)},
      {705, 50, wideband() ? all.substr(96, 4) : all.substr(45, 4)},
      {705, 70, all.substr(33, 3)},
      {734, 90, all.substr(12, 7)},
  }};
  TextStyleScope style(canvas, FontId::System, kTextBlack, kPanelGrey, kRightTop);
  // Blanks over the old values, the width of ten characters left of each place.
  const Size blank = canvas.textExtent("          ");
  for (const Field& f : fields) {
    canvas.fillRect({f.x - blank.width, f.y, f.x, f.y + blank.height}, kPanelGrey);
    canvas.textOut(f.x, f.y, f.value);
  }
}

// Returns true when the press or drag moves the cursor, or when the mouse is inside the plot
// within 4 pixels of it: for a cursor at 300, x from 296 to 304.
bool QuarterMileDisplay::onMouse(const MouseEvent& mouse) {
  switch (mouse.kind) {
    case MouseEventKind::Move: {
      lastMouse_ = {mouse.x, mouse.y};
      // A release outside the window may not arrive as LeftUp, so a move without the button also
      // ends the drag.
      if (!mouse.leftButton) dragging_ = false;
      inside_ = mouse.x >= kGraphPlotLeft && mouse.x <= kGraphPlotRight &&
                mouse.y >= kGraphPlotTop && mouse.y <= kGraphPlotBottom;
      // Leaving the plot with the button held stops the cursor but keeps dragging_, so the drag
      // goes on when the mouse comes back.
      if (!inside_) return false;
      if (dragging_) {
        moveCursor(mouse.x);
        return true;
      }
      return mouse.x >= cursorX_ - 4 && mouse.x <= cursorX_ + 4;
    }
    case MouseEventKind::LeftDown:
      // Set even for a press outside the plot, so moving into it with the button held starts to
      // drag the cursor.
      dragging_ = true;
      if (inside_) {
        // Position and inside_ both come from the last Move, not from this event, so a press
        // relies on a Move having come before it.
        moveCursor(lastMouse_.x);
        return true;
      }
      return false;
    case MouseEventKind::LeftUp:
      dragging_ = false;
      return inside_ && mouse.x >= cursorX_ - 4 && mouse.x <= cursorX_ + 4;
    default:
      return false;
  }
}

void QuarterMileDisplay::moveCursor(int mouseX) {
  if (surface_ == nullptr) {
    cursorX_ = graphCursorFor(mouseX);
    return;
  }
  // The order matters: the first drawCursor() erases at the old cursorX_, the second draws at the
  // new one, and the readout then looks up the line under the new position. Changing cursorX_
  // before the first call would leave the old cursor on screen.
  surface_->withCanvas([this, mouseX](Canvas& canvas) {
    drawCursor(canvas);
    cursorX_ = graphCursorFor(mouseX);
    drawCursor(canvas);
    drawReadout(canvas);
  });
}

}  // namespace arv
