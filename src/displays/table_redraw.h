// What a live redraw of a table of opaque text rows must draw again. Each row's background
// reaches a little into the row below, as each row of a full paint covers the foot of the one
// above: a redrawn row therefore redraws every row below it, and a highlight cell drawn over the
// rows is drawn again when a redrawn row meets it.
#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "platform/canvas.h"

namespace arv {

// Whether a row's text, rowHeight pixels from its top, meets the cell.
template <class Text>
bool rowMeets(const Text& row, const Rect& cell, int rowHeight) {
  return row.y < cell.bottom && cell.top < row.y + rowHeight;
}

// The first row of `after` that differs from `before` or meets an erased cell; after.size() when
// none does, 0 when the tables differ in length.
template <class Text>
size_t firstRowToRedraw(const std::vector<Text>& before, const std::vector<Text>& after,
                        const std::vector<Rect>& erased, int rowHeight) {
  if (before.size() != after.size()) return 0;
  for (size_t i = 0; i < after.size(); ++i) {
    if (after[i] != before[i] || std::any_of(erased.begin(), erased.end(), [&](const Rect& cell) {
          return rowMeets(after[i], cell, rowHeight);
        })) {
      return i;
    }
  }
  return after.size();
}

// Whether a row from `first` on meets the cell.
template <class Text>
bool redrawnRowMeets(const std::vector<Text>& rows, size_t first, const Rect& cell, int rowHeight) {
  return std::any_of(rows.begin() + static_cast<long>(std::min(first, rows.size())), rows.end(),
                     [&](const Text& row) { return rowMeets(row, cell, rowHeight); });
}

// The highlight cells drawn before that the new highlight (cell, or none) leaves: to be erased.
inline std::vector<Rect> cellsLeft(const std::vector<Rect>& drawn, const Rect* cell) {
  std::vector<Rect> left;
  for (const Rect& c : drawn) {
    if (cell != nullptr && c == *cell) continue;
    if (std::find(left.begin(), left.end(), c) == left.end()) left.push_back(c);
  }
  return left;
}

// Adds a highlight cell filled on the surface, once.
inline void rememberCell(std::vector<Rect>& cells, const Rect& cell) {
  if (std::find(cells.begin(), cells.end(), cell) == cells.end()) cells.push_back(cell);
}

// The height of a row of FixedFont text.
inline int fixedRowHeight(Canvas& canvas) {
  const FontId font = canvas.setFont(FontId::Fixed);
  const int height = canvas.textExtent("0").height;
  canvas.setFont(font);
  return height;
}

}  // namespace arv
