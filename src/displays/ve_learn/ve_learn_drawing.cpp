// The VE learn display's table and its frame.
#include "displays/ve_learn/ve_learn_drawing.h"

#include "displays/status_panel/panel_colours.h"
#include "displays/status_panel/text_style.h"

namespace arv {
namespace {

void write(Canvas& canvas, const VeText& t) { canvas.textOut(t.x, t.y, t.text); }

}  // namespace

void DrawVeBorder(Canvas& canvas) {
  // setPen hands back the pen it replaces, and that one goes back after the outline, so later
  // drawing keeps its own pen.
  const Pen previous = canvas.setPen(Pen{kTextBlack, 1, PenStyle::Solid});
  canvas.polyline(kVeBorderOutline);
  canvas.setPen(previous);
}

void DrawVeLearn(Canvas& canvas, const VeLearnTexts& texts) {
  TextStyleScope style(canvas, FontId::Fixed, kTextBlack, kPanelGrey, kLeftTop);
  write(canvas, texts.heading);
  write(canvas, texts.title);
  for (const VeText& row : texts.rows) write(canvas, row);
  // The highlight has to follow the rows, because fillRect paints over the cell's text that a row
  // has just drawn. The text is then written again with a transparent background, otherwise its
  // grey box would cover the fill colour behind the characters.
  if (texts.highlight) {
    canvas.fillRect(texts.highlight->cell, texts.highlight->colour);
    const BackgroundMode mode = canvas.setBackgroundMode(BackgroundMode::Transparent);
    write(canvas, texts.highlight->text);
    canvas.setBackgroundMode(mode);
  }
  if (texts.blmWarning) write(canvas, *texts.blmWarning);
  for (const VeText& line : texts.overflowNote) write(canvas, line);
  write(canvas, texts.rpm);
  write(canvas, texts.map);
}

}  // namespace arv
