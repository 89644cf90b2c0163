// Drawing the spark knock display's frame, tabs and table.
#include "displays/knock/knock_drawing.h"

#include <algorithm>
#include <array>

#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/text_style.h"

namespace arv {
namespace {

constexpr int kFrameChamfer = 2;
constexpr int kTabChamfer = 4;

// A tab's outline from its bottom-left corner up, across and down to its bottom-right corner.
void drawTab(Canvas& canvas, int left, int right) {
  const int bottom = kKnockFrame.top;
  const std::array<Point, 6> outline = {{{left, bottom},
                                         {left, kKnockTabTop + kTabChamfer},
                                         {left + kTabChamfer, kKnockTabTop},
                                         {right - kTabChamfer, kKnockTabTop},
                                         {right, kKnockTabTop + kTabChamfer},
                                         {right, bottom + 1}}};
  canvas.polyline(outline);
}

// The frame's outline, from where its top edge leaves the open tab clockwise round to where it
// meets that tab again.
void drawFrame(Canvas& canvas, KnockSet shown) {
  const Rect& f = kKnockFrame;
  const int c = kFrameChamfer;
  if (shown == KnockSet::Standard) {
    // The open tab sits on the corner, so the left edge runs straight up into it.
    const std::array<Point, 8> outline = {{{kTabsBoundary, f.top},
                                           {f.right - c, f.top},
                                           {f.right, f.top + c},
                                           {f.right, f.bottom - c},
                                           {f.right - c, f.bottom},
                                           {f.left + c, f.bottom},
                                           {f.left, f.bottom - c},
                                           {f.left, f.top - 1}}};
    canvas.polyline(outline);
    return;
  }
  const std::array<Point, 10> outline = {{{kBoostTabRight, f.top},
                                          {f.right - c, f.top},
                                          {f.right, f.top + c},
                                          {f.right, f.bottom - c},
                                          {f.right - c, f.bottom},
                                          {f.left + c, f.bottom},
                                          {f.left, f.bottom - c},
                                          {f.left, f.top + c},
                                          {f.left + c, f.top},
                                          {kTabsBoundary + 1, f.top}}};
  canvas.polyline(outline);
}

}  // namespace

void DrawKnockTabs(Canvas& canvas, KnockSet shown, bool tabButtonsShown) {
  TextStyleScope style(canvas, FontId::System, kTextBlack, kPanelGrey, kLeftTop);
  const Pen pen = canvas.setPen({kTextBlack, 1, PenStyle::Solid});
  drawFrame(canvas, shown);
  drawTab(canvas, kStandardTabLeft, kTabsBoundary);
  drawTab(canvas, kTabsBoundary, kBoostTabRight);
  canvas.setPen(pen);
  // A flat button may let the image show through, and the words would then be seen twice.
  if (tabButtonsShown) return;
  canvas.textOut(kStandardTabWordAt.x, kStandardTabWordAt.y, "Standard");
  canvas.textOut(kBoostTabWordAt.x, kBoostTabWordAt.y, "Boost");
}

void DrawKnockMap(Canvas& canvas, const KnockMapTexts& texts) {
  TextStyleScope style(canvas, FontId::Fixed, kTextBlack, kPanelGrey, kLeftTop);
  canvas.textOut(texts.title.x, texts.title.y, texts.title.text);
  knockGridText(canvas, texts.heading.x, texts.heading.y, texts.heading.text);
  for (const KnockText& row : texts.rows) knockGridText(canvas, row.x, row.y, row.text);
  canvas.textOut(texts.rpm.x, texts.rpm.y, texts.rpm.text);
  canvas.textOut(texts.map.x, texts.map.y, texts.map.text);
  if (!texts.highlight) return;
  const KnockHighlight& h = *texts.highlight;
  canvas.fillRect(h.cell, h.colour);
  const BackgroundMode mode = canvas.setBackgroundMode(BackgroundMode::Transparent);
  knockGridText(canvas, h.text.x, h.text.y, h.text.text);
  canvas.setBackgroundMode(mode);
}

void knockGridText(Canvas& canvas, int x, int y, std::string_view text) {
  const TextAlign align = canvas.setTextAlign(kLeftTop);
  const BackgroundMode mode = canvas.setBackgroundMode(BackgroundMode::Transparent);
  if (mode == BackgroundMode::Opaque) {
    // The background colour is only readable by setting it; put the same one back.
    const Rgb background = canvas.setBackgroundColour(kPanelGrey);
    canvas.setBackgroundColour(background);
    const int width = kKnockCharacterPitch * static_cast<int>(text.size());
    canvas.fillRect({x, y, x + width, y + canvas.textExtent(text).height}, background);
  }
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    const size_t end = std::min(text.find(' ', i), text.size());
    canvas.textOut(x + kKnockCharacterPitch * static_cast<int>(i), y, text.substr(i, end - i));
    i = end;
  }
  canvas.setBackgroundMode(mode);
  canvas.setTextAlign(align);
}

}  // namespace arv
