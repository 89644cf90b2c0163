// The texts and the highlighted cell that the spark knock display draws for the statistic and
// set being shown, in client-area pixels.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/canvas.h"
#include "stats/knock_map.h"

namespace arv {

struct KnockText {
  int x = 0;
  int y = 0;
  std::string text;
  friend bool operator==(const KnockText&, const KnockText&) = default;
};

inline constexpr Rgb kKnockCellGreen{20, 220, 10};   // the engine works in the set shown
inline constexpr Rgb kKnockCellYellow{255, 255, 0};  // it works in the other set

// The current cell: a filled rectangle, then the cell's text on a transparent background.
struct KnockHighlight {
  Rect cell;
  Rgb colour;
  KnockText text;
  friend bool operator==(const KnockHighlight&, const KnockHighlight&) = default;
};

struct KnockMapTexts {
  KnockText title;
  KnockText heading;
  std::vector<KnockText> rows;  // one per RPM axis value
  KnockText rpm;
  KnockText map;
  std::optional<KnockHighlight> highlight;  // only while the engine runs
};

// What drawKnockMap draws (in FixedFont) for the map's KnockView and BoostView. Takes the mutex.
KnockMapTexts knockMapTexts(const KnockMap& map);

// The display title for a KnockView.
const char* knockTitle(KnockView view);

}  // namespace arv
