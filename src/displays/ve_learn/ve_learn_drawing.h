// Drawing the VE learn display's table: the frame around it, and the texts, highlight and notes
// that veLearnTexts gives, all in FixedFont.
#pragma once

#include <optional>
#include <vector>

#include "platform/canvas.h"
#include "velearn/ve_learn_texts.h"

namespace arv {

// The chamfered outline around the table, 1-pixel solid TextBlack.
void drawVeBorder(Canvas& canvas);

// Heading, view title, rows, the highlighted cell (filled, its text again on a transparent
// background), the BLM warning, the overflow note and the rpm / map lines. TextBlack on
// PanelGrey; leaves the canvas's state as it found it.
void drawVeLearn(Canvas& canvas, const VeLearnTexts& texts);

// What a live redraw has left on the surface, so that the next one draws only what changed: the
// texts of that redraw (none after a paint, whose clip may have left older texts outside it) and
// every highlight cell filled since the last erase.
struct VeDrawn {
  std::optional<VeLearnTexts> texts;
  std::vector<Rect> highlights;
};

// Erases every highlight cell in `drawn` other than the new one, and redraws what changed since
// `drawn` and what an erased cell covered, in drawVeLearn's order (the frame too when a cell was
// erased); everything when `drawn` has no texts. Updates `drawn`.
void redrawVeLearn(Canvas& canvas, const VeLearnTexts& texts, VeDrawn& drawn);

}  // namespace arv
