// The VE learn display's table and its frame.
#include "displays/ve_learn/ve_learn_drawing.h"

#include <algorithm>

#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/text_style.h"

namespace arv {
namespace {

void write(Canvas& canvas, const VeText& t) { canvas.textOut(t.x, t.y, t.text); }

// Which of DrawVeLearn's parts a redraw draws.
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
  if (texts.highlight && parts.highlight) {
    canvas.fillRect(texts.highlight->cell, texts.highlight->colour);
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

// Whether a row's text, rowHeight pixels from its top, meets the cell.
bool rowMeets(const VeText& row, const Rect& cell, int rowHeight) {
  return row.y < cell.bottom && cell.top < row.y + rowHeight;
}

// The parts of a table drawn before as `before` that differ in `after` or lie under an erased
// cell. An opaque row reaches a little into the row below, as each row of a paint covers the
// foot of the one above: a redrawn row redraws every row below it, and the highlight when a
// redrawn row meets it.
VeParts changedParts(const VeLearnTexts& before, const VeLearnTexts& after,
                     const std::vector<Rect>& erased, int rowHeight) {
  VeParts parts;
  parts.heading = after.heading != before.heading;
  parts.title = after.title != before.title;
  const bool allRows = parts.heading || parts.title || after.rows.size() != before.rows.size();
  size_t first = 0;
  while (!allRows && first < after.rows.size()) {
    const VeText& row = after.rows[first];
    if (row != before.rows[first] ||
        std::any_of(erased.begin(), erased.end(),
                    [&](const Rect& cell) { return rowMeets(row, cell, rowHeight); })) {
      break;
    }
    ++first;
  }
  parts.rows.assign(after.rows.size(), false);
  std::fill(parts.rows.begin() + static_cast<long>(first), parts.rows.end(), true);
  const bool underHighlight =
      after.highlight && std::any_of(after.rows.begin() + static_cast<long>(first),
                                     after.rows.end(), [&](const VeText& row) {
                                       return rowMeets(row, after.highlight->cell, rowHeight);
                                     });
  parts.highlight = after.highlight != before.highlight || underHighlight;
  parts.blmWarning = after.blmWarning != before.blmWarning;
  // The last column's cell reaches past the frame towards the note.
  parts.overflowNote = after.overflowNote != before.overflowNote || !erased.empty();
  parts.rpm = after.rpm != before.rpm;
  parts.map = after.map != before.map;
  return parts;
}

}  // namespace

void DrawVeBorder(Canvas& canvas) {
  const Pen previous = canvas.setPen(Pen{kTextBlack, 1, PenStyle::Solid});
  canvas.polyline(kVeBorderOutline);
  canvas.setPen(previous);
}

void DrawVeLearn(Canvas& canvas, const VeLearnTexts& texts) { drawParts(canvas, texts, {}); }

void RedrawVeLearn(Canvas& canvas, const VeLearnTexts& texts, VeDrawn& drawn) {
  std::vector<Rect> erased;
  for (const Rect& cell : drawn.highlights) {
    if (texts.highlight && cell == texts.highlight->cell) continue;
    if (std::find(erased.begin(), erased.end(), cell) == erased.end()) erased.push_back(cell);
  }
  for (const Rect& cell : erased) canvas.fillRect(cell, kPanelGrey);
  if (!erased.empty()) DrawVeBorder(canvas);

  if (drawn.texts) {
    const FontId font = canvas.setFont(FontId::Fixed);
    const int rowHeight = canvas.textExtent("0").height;
    canvas.setFont(font);
    drawParts(canvas, texts, changedParts(*drawn.texts, texts, erased, rowHeight));
  } else {
    DrawVeLearn(canvas, texts);
  }
  drawn.texts = texts;
  drawn.highlights.clear();
  if (texts.highlight) drawn.highlights.push_back(texts.highlight->cell);
}

}  // namespace arv
