// The VE learn display's table and its frame.
#include "displays/ve_learn/ve_learn_drawing.h"

#include <algorithm>

#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/text_style.h"
#include "displays/table_redraw.h"

namespace arv {
namespace {

// Draws the table either whole or in part, both through drawParts, which takes a set of flags
// saying what to draw. A live redraw first paints old highlight cells grey, then has changedParts
// compare the remembered texts with the new ones and pick the parts to draw again. It ends by
// storing the new texts and cell in `VeDrawn`, which the next redraw compares against.
void write(Canvas& canvas, const VeText& t) { canvas.textOut(t.x, t.y, t.text); }

// Which of drawVeLearn's parts a redraw draws.
struct VeParts {
  bool heading = true;
  bool title = true;
  std::vector<bool> rows;  // by index into VeLearnTexts::rows; empty: every row
  bool highlight = true;
  bool blmWarning = true;
  bool overflowNote = true;
  bool rpm = true;
  bool map = true;
};

void drawParts(Canvas& canvas, const VeLearnTexts& texts, const VeParts& parts) {
  TextStyleScope style(canvas, FontId::Fixed, kTextBlack, kPanelGrey, kLeftTop);
  if (parts.heading) write(canvas, texts.heading);
  if (parts.title) write(canvas, texts.title);
  for (size_t i = 0; i < texts.rows.size(); ++i) {
    if (parts.rows.empty() || parts.rows[i]) write(canvas, texts.rows[i]);
  }
  // Comes after the rows because the fill covers the row text under the cell; the cell's own text
  // is then written over the colour.
  if (texts.highlight && parts.highlight) {
    canvas.fillRect(texts.highlight->cell, texts.highlight->colour);
    // An opaque background would paint grey behind the letters and hide the highlight colour
    // there.
    const BackgroundMode mode = canvas.setBackgroundMode(BackgroundMode::Transparent);
    write(canvas, texts.highlight->text);
    canvas.setBackgroundMode(mode);
  }
  if (texts.blmWarning && parts.blmWarning) write(canvas, *texts.blmWarning);
  if (parts.overflowNote) {
    for (const VeText& line : texts.overflowNote) write(canvas, line);
  }
  if (parts.rpm) write(canvas, texts.rpm);
  if (parts.map) write(canvas, texts.map);
}

// The parts of a table drawn before as `before` that differ in `after` or lie under an erased
// cell (see table_redraw.h).
VeParts changedParts(const VeLearnTexts& before, const VeLearnTexts& after,
                     const std::vector<Rect>& erased, int rowHeight) {
  VeParts parts;
  parts.heading = after.heading != before.heading;
  parts.title = after.title != before.title;
  // A changed heading or title forces all rows, so `first` is 0. Otherwise rows from `first` down
  // are drawn: with 10 rows and `first` 7, rows 7, 8 and 9.
  const size_t first = parts.heading || parts.title
                           ? 0
                           : firstRowToRedraw(before.rows, after.rows, erased, rowHeight);
  parts.rows.assign(after.rows.size(), false);
  std::fill(parts.rows.begin() + static_cast<long>(first), parts.rows.end(), true);
  // An unchanged highlight is still drawn again when a redrawn row meets its cell, since that
  // row's text would otherwise stay on top of it.
  parts.highlight =
      after.highlight != before.highlight ||
      (after.highlight && redrawnRowMeets(after.rows, first, after.highlight->cell, rowHeight));
  parts.blmWarning = after.blmWarning != before.blmWarning;
  // The last column's cell reaches past the frame towards the note.
  parts.overflowNote = after.overflowNote != before.overflowNote || !erased.empty();
  parts.rpm = after.rpm != before.rpm;
  parts.map = after.map != before.map;
  return parts;
}

}  // namespace

void drawVeBorder(Canvas& canvas) {
  const Pen previous = canvas.setPen(Pen{kTextBlack, 1, PenStyle::Solid});
  canvas.polyline(kVeBorderOutline);
  canvas.setPen(previous);
}

void drawVeLearn(Canvas& canvas, const VeLearnTexts& texts) { drawParts(canvas, texts, {}); }

void redrawVeLearn(Canvas& canvas, const VeLearnTexts& texts, VeDrawn& drawn) {
  // Without a current highlight the null pointer excludes no cell, so all remembered ones are
  // erased.
  const std::vector<Rect> erased =
      cellsLeft(drawn.highlights, texts.highlight ? &texts.highlight->cell : nullptr);
  // The erasing must precede the drawing below, or the grey would wipe out fresh text.
  for (const Rect& cell : erased) canvas.fillRect(cell, kPanelGrey);
  if (!erased.empty()) drawVeBorder(canvas);
  if (drawn.texts) {
    drawParts(canvas, texts, changedParts(*drawn.texts, texts, erased, fixedRowHeight(canvas)));
  } else {
    drawVeLearn(canvas, texts);
  }
  drawn.texts = texts;
  drawn.highlights.clear();
  if (texts.highlight) drawn.highlights.push_back(texts.highlight->cell);
}

}  // namespace arv
