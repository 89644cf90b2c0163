// Drawing the VE learn display's table: the frame around it, and the texts, highlight and notes
// that veLearnTexts gives, all in FixedFont.
#pragma once

#include "platform/canvas.h"
#include "velearn/ve_learn_texts.h"

namespace arv {

// The chamfered outline around the table, 1-pixel solid TextBlack.
void DrawVeBorder(Canvas& canvas);

// Heading, view title, rows, the highlighted cell (filled, its text again on a transparent
// background), the BLM warning, the overflow note and the rpm / map lines. TextBlack on
// PanelGrey; leaves the canvas's state as it found it.
void DrawVeLearn(Canvas& canvas, const VeLearnTexts& texts);

}  // namespace arv
