// Drawing a log table through a Canvas: the MAP breakpoints across the top, the RPM breakpoints
// down the left, each cell's value on its heat-map colour, the colour scale's legend below, and a
// line on the cell under the pointer (its breakpoints, line count and value).
#pragma once

#include <optional>
#include <string>

#include "analysis/log_table/log_table.h"
#include "platform/canvas.h"

namespace arv {

constexpr int kTableCellWidth = 50;
constexpr int kTableRowHeight = 14;
constexpr int kTableHeadingHeight = 16;
constexpr int kTableLegendHeight = 34;
constexpr Rgb kTableBackground{255, 255, 255};
constexpr Rgb kTableBlankCell{236, 236, 236};

struct TableCellRef {
  int row = 0;
  int column = 0;
  friend constexpr bool operator==(TableCellRef, TableCellRef) = default;
};

// The cell under pixel (x, y) of a table drawn in `area`; nothing outside the cells.
std::optional<TableCellRef> tableCellAt(const LogTable& table, const Rect& area, int x, int y);

// The colour of a value on the table's scale. With a target the scale is centred on no error
// (blue rich, red lean); otherwise it runs from the least value shown (blue) to the greatest (red).
Rgb tableHeatColour(const LogTable& table, double value);

// What the table shows, e.g. "WB - AFR, mean" or "KNOCK, sum".
std::string tableCaption(const LogTable& table);

// hover: the cell under the pointer; selected: the cell of the analysis display's selected line.
void paintLogTable(Canvas& canvas, const LogTable& table, const Rect& area,
                   std::optional<TableCellRef> hover, std::optional<TableCellRef> selected);

}  // namespace arv
