// The spark knock display's drawing: the table frame with its two tabs, and the table of the
// statistic shown with the current cell highlighted, in client-area pixels.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/canvas.h"
#include "stats/knock_map.h"
#include "stats/knock_table.h"

namespace arv {

// The table is laid out for a FixedFont character 8 pixels wide: a column of four characters is
// 32 pixels, which is where the highlighted cells fall.
constexpr int kKnockCharacterPitch = 8;

// The frame around the table; its top edge carries the tabs.
inline constexpr Rect kKnockFrame{165, 105, 628, 424};
constexpr int kKnockTabTop = 77;
constexpr int kStandardTabLeft = 165;
constexpr int kTabsBoundary = 255;  // Standard's right edge, Boost's left
constexpr int kBoostTabRight = 345;
inline constexpr Point kStandardTabWordAt{175, 83};
inline constexpr Point kBoostTabWordAt{277, 83};

// The frame with 2-pixel chamfered corners and the two tabs with 4-pixel chamfers on top, the
// frame's top edge left open under the tab of the set shown; then, unless the tab buttons that
// carry the same words cover them, the tab words in the system font. 1-pixel TextBlack pen, text
// TextBlack on PanelGrey. Leaves the canvas as it found it.
void drawKnockTabs(Canvas& canvas, KnockSet shown, bool tabButtonsShown);

// Title, heading, rows, the rpm and map lines and, when given, the highlighted cell with its
// value rewritten on a transparent background: all in FixedFont, TextBlack on PanelGrey.
// Leaves the canvas as it found it.
void drawKnockMap(Canvas& canvas, const KnockMapTexts& texts);

// What the live redraws have left on the surface: the texts of the latest (none after a paint,
// whose clip may have left older texts outside it) and the highlight cells filled since the last
// erase.
struct KnockDrawn {
  std::optional<KnockMapTexts> texts;
  std::vector<Rect> highlights;
};

// Erases the highlight cells the new highlight leaves, then draws what changed since `drawn` and
// what an erased cell covered (see table_redraw.h), everything when `drawn` has no texts.
// Updates `drawn`.
void redrawKnockMap(Canvas& canvas, const KnockMapTexts& texts, KnockDrawn& drawn);

// Draws TEXT with its top-left at (x, y) as if every character were kKnockCharacterPitch wide,
// whatever the current font's advance: each run of non-blank characters starts at its
// character's place. An opaque background fills the whole line's cell first, as a one-piece
// textOut would; a transparent one leaves it alone. Left-top alignment.
void knockGridText(Canvas& canvas, int x, int y, std::string_view text);

}  // namespace arv
