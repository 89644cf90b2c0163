// Drawing the spark knock display's frame, tabs and table.
#include "displays/knock/knock_drawing.h"

#include <algorithm>
#include <array>

#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/text_style.h"
#include "displays/table_redraw.h"

namespace arv {
namespace {

// Draws the knock table at fixed pixel places, either whole or just where it differs from what the
// surface shows. A live redraw erases the cells the highlight has left, turns the differences
// between the remembered and the new texts into a KnockParts, and passes that to the same routine
// a full drawing uses. It then records what it drew, so KnockDrawn must match the surface for the
// next comparison to hold.
constexpr int kFrameChamfer = 2;
constexpr int kTabChamfer = 4;

// A tab's outline from its bottom-left corner up, across and down to its bottom-right corner.
void drawTab(Canvas& canvas, int left, int right) {
  const int bottom = kKnockFrame.top;
  // The outline stays open at the bottom, so the tab itself draws no line between it and the
  // table. For Standard it runs from (165, 105) up to (165, 81), across from (169, 77) to (251,
  // 77), and down to (255, 106).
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
  // With Boost open, the top edge starts at x = 345, goes round the frame and ends at 256, which
  // leaves the gap under Boost and draws the edge under Standard. The top left corner is free here
  // and gets its chamfer, from (165, 107) to (167, 105).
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

void drawKnockTabs(Canvas& canvas, KnockSet shown, bool tabButtonsShown) {
  TextStyleScope style(canvas, FontId::System, kTextBlack, kPanelGrey, kLeftTop);
  const Pen pen = canvas.setPen({kTextBlack, 1, PenStyle::Solid});
  drawFrame(canvas, shown);
  drawTab(canvas, kStandardTabLeft, kTabsBoundary);
  drawTab(canvas, kTabsBoundary, kBoostTabRight);
  // Put back before the early return, so that both ways out restore the caller's pen.
  canvas.setPen(pen);
  // A flat button may let the image show through, and the words would then be seen twice.
  if (tabButtonsShown) return;
  canvas.textOut(kStandardTabWordAt.x, kStandardTabWordAt.y, "Standard");
  canvas.textOut(kBoostTabWordAt.x, kBoostTabWordAt.y, "Boost");
}

namespace {

// Which of drawKnockMap's parts a redraw draws: rows from firstRow on.
struct KnockParts {
  // The defaults select everything, which is what drawKnockMap's empty braces rely on.
  bool title = true;
  bool heading = true;
  size_t firstRow = 0;
  bool rpm = true;
  bool map = true;
  bool highlight = true;
};

// The highlight comes last because its fill covers the value that the row has just drawn in that
// cell; the value is then written again on top.
void drawParts(Canvas& canvas, const KnockMapTexts& texts, const KnockParts& parts) {
  TextStyleScope style(canvas, FontId::Fixed, kTextBlack, kPanelGrey, kLeftTop);
  if (parts.title) canvas.textOut(texts.title.x, texts.title.y, texts.title.text);
  if (parts.heading) knockGridText(canvas, texts.heading.x, texts.heading.y, texts.heading.text);
  for (size_t i = parts.firstRow; i < texts.rows.size(); ++i) {
    knockGridText(canvas, texts.rows[i].x, texts.rows[i].y, texts.rows[i].text);
  }
  if (parts.rpm) canvas.textOut(texts.rpm.x, texts.rpm.y, texts.rpm.text);
  if (parts.map) canvas.textOut(texts.map.x, texts.map.y, texts.map.text);
  if (!texts.highlight || !parts.highlight) return;
  const KnockHighlight& h = *texts.highlight;
  canvas.fillRect(h.cell, h.colour);
  // In opaque mode knockGridText would first fill the text's own area with the background colour
  // and wipe out part of the highlight.
  const BackgroundMode mode = canvas.setBackgroundMode(BackgroundMode::Transparent);
  knockGridText(canvas, h.text.x, h.text.y, h.text.text);
  canvas.setBackgroundMode(mode);
}

KnockParts changedParts(const KnockMapTexts& before, const KnockMapTexts& after,
                        const std::vector<Rect>& erased, int rowHeight) {
  KnockParts parts;
  parts.title = after.title != before.title;
  parts.heading = after.heading != before.heading;
  // A new title or heading redraws the table from row 0. Otherwise drawing starts at the row
  // firstRowToRedraw finds and goes on to the last one, unchanged rows included.
  parts.firstRow = parts.title || parts.heading
                       ? 0
                       : firstRowToRedraw(before.rows, after.rows, erased, rowHeight);
  parts.rpm = after.rpm != before.rpm;
  parts.map = after.map != before.map;
  // An unchanged highlight still has to be drawn again when a redrawn row crosses its cell, as the
  // row's opaque background paints over it.
  parts.highlight = after.highlight != before.highlight ||
                    (after.highlight &&
                     redrawnRowMeets(after.rows, parts.firstRow, after.highlight->cell, rowHeight));
  return parts;
}

}  // namespace

void drawKnockMap(Canvas& canvas, const KnockMapTexts& texts) { drawParts(canvas, texts, {}); }

void redrawKnockMap(Canvas& canvas, const KnockMapTexts& texts, KnockDrawn& drawn) {
  const std::vector<Rect> erased =
      cellsLeft(drawn.highlights, texts.highlight ? &texts.highlight->cell : nullptr);
  // Erasing comes before any text, since the fill also removes the table text in the cell. The
  // erased cells go on to changedParts so that the rows they covered are drawn again.
  for (const Rect& cell : erased) canvas.fillRect(cell, kPanelGrey);
  if (drawn.texts) {
    drawParts(canvas, texts, changedParts(*drawn.texts, texts, erased, fixedRowHeight(canvas)));
  } else {
    drawKnockMap(canvas, texts);
  }
  // Stored only now, because changedParts needed the previous texts. The cells left behind are
  // erased by this point, so the new highlight is the only one to remember.
  drawn.texts = texts;
  drawn.highlights.clear();
  if (texts.highlight) drawn.highlights.push_back(texts.highlight->cell);
}

void knockGridText(Canvas& canvas, int x, int y, std::string_view text) {
  const TextAlign align = canvas.setTextAlign(kLeftTop);
  // Setting the mode also returns the caller's, which decides whether a background is filled
  // below. The runs themselves are drawn transparent, as they would otherwise fill just their own
  // extent and not the blanks between them.
  const BackgroundMode mode = canvas.setBackgroundMode(BackgroundMode::Transparent);
  if (mode == BackgroundMode::Opaque) {
    // The background colour is only readable by setting it; put the same one back.
    const Rgb background = canvas.setBackgroundColour(kPanelGrey);
    canvas.setBackgroundColour(background);
    // The width comes from the grid and not from the font: 12 characters fill 96 pixels, blanks
    // included.
    const int width = kKnockCharacterPitch * static_cast<int>(text.size());
    canvas.fillRect({x, y, x + width, y + canvas.textExtent(text).height}, background);
  }
  size_t i = 0;
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
      continue;
    }
    // The last run has no blank after it, so find gives npos and min cuts that to the text's
    // length. In "  12  7" the runs start at characters 2 and 6 and are drawn at x + 16 and x +
    // 48.
    const size_t end = std::min(text.find(' ', i), text.size());
    canvas.textOut(x + kKnockCharacterPitch * static_cast<int>(i), y, text.substr(i, end - i));
    i = end;
  }
  canvas.setBackgroundMode(mode);
  canvas.setTextAlign(align);
}

}  // namespace arv
