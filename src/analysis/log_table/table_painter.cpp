// The log table's drawing.
#include "analysis/log_table/table_painter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/log_table/table_text.h"

namespace arv {

namespace {

// Draws a log table onto a Canvas and turns pixels back into cells. paintLogTable clears the area
// and sets the font, text colour and background mode its helpers rely on, then paints headings,
// cells, outlines and legend in that order, so that the outlines lie over the grid. gridArea and
// cellRect hold the geometry and tableCellAt inverts it, so a hit matches the painting when both
// get the same table and area. scaleOf fixes the ends of the colour scale, which cells and legend
// both reach through tableHeatColour.
constexpr Rgb kTextColour{20, 20, 20};
constexpr Rgb kGridColour{200, 200, 200};
constexpr Rgb kSelectedColour{103, 103, 245};  // the analysis display's highlight
constexpr int kLegendSteps = 40;
constexpr int kLegendStepWidth = 10;

// Blue, green, yellow, red along the scale.
constexpr Rgb kHeatStops[] = {{70, 110, 230}, {90, 200, 110}, {245, 225, 80}, {230, 70, 50}};

// Clamps t to 0..1, stretches it over the three gaps between the four stops and blends the two
// neighbours. For t = 0.5 the product is 1.5, so i is 1 and f is 0.5: halfway from green to
// yellow, {168, 213, 95}.
Rgb heatAt(double t) {
  t = std::clamp(t, 0.0, 1.0) * (std::size(kHeatStops) - 1);
  // At t = 1 the product is 3, the last stop itself. Holding i at 2 keeps i + 1 inside the array,
  // and f = 1 then gives the last colour exactly.
  const auto i = std::min(static_cast<size_t>(t), std::size(kHeatStops) - 2);
  const double f = t - static_cast<double>(i);
  auto mix = [f](uint8_t a, uint8_t b) {
    return static_cast<uint8_t>(std::lround(a + (b - a) * f));
  };
  const Rgb& a = kHeatStops[i];
  const Rgb& b = kHeatStops[i + 1];
  return {mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b)};
}

// The value at the scale's two ends.
std::pair<double, double> scaleOf(const LogTable& table) {
  const auto range = table.valueRange();
  // With no range the scale is 0 to 1, so the legend's bar can still be drawn; paintLegend then
  // leaves out the figures at its ends.
  if (!range) return {0, 1};
  const TableTarget target = table.options().target;
  // The scale reaches equally far to both sides of no error, by the larger deviation, so no error
  // falls on the middle colour. Ratios from 0.9 to 1.05 get a scale of 0.9 to 1.1. A count of
  // lines is not an error, so it keeps its plain range.
  if (target != TableTarget::None && table.options().stat != TableStat::Count) {
    const double centre = target == TableTarget::Ratio ? 1.0 : 0.0;
    const double reach =
        std::max(std::fabs(range->first - centre), std::fabs(range->second - centre));
    return {centre - reach, centre + reach};
  }
  return *range;
}

// The cells alone, without the heading strip above and the RPM column at the left. The size
// follows from the table's rows and columns, not from the right and bottom of area, so a large
// table can run past them.
Rect gridArea(const LogTable& table, const Rect& area) {
  const int left = area.left + kTableCellWidth;
  const int top = area.top + kTableHeadingHeight;
  return {left, top, left + LogTable::columns() * kTableCellWidth,
          top + table.rows() * kTableRowHeight};
}

Rect cellRect(const Rect& grid, TableCellRef cell) {
  const int x = grid.left + cell.column * kTableCellWidth;
  const int y = grid.top + cell.row * kTableRowHeight;
  return {x, y, x + kTableCellWidth, y + kTableRowHeight};
}

void paintHeadings(Canvas& canvas, const LogTable& table, const Rect& area, const Rect& grid) {
  canvas.setTextAlign({HorizontalAlign::Centre, VerticalAlign::Top});
  canvas.textOut(area.left + kTableCellWidth / 2, area.top + 1, kLogTableCorner);
  for (int c = 0; c < LogTable::columns(); ++c) {
    canvas.textOut(grid.left + c * kTableCellWidth + kTableCellWidth / 2, area.top + 1,
                   std::to_string(LogTable::mapAt(c)));
  }
  canvas.setTextAlign({HorizontalAlign::Right, VerticalAlign::Top});
  for (int r = 0; r < table.rows(); ++r) {
    canvas.textOut(grid.left - 6, grid.top + r * kTableRowHeight, std::to_string(table.rpmAt(r)));
  }
}

void paintCells(Canvas& canvas, const LogTable& table, const Rect& grid) {
  canvas.setTextAlign({HorizontalAlign::Centre, VerticalAlign::Top});
  for (int r = 0; r < table.rows(); ++r) {
    for (int c = 0; c < LogTable::columns(); ++c) {
      const Rect box = cellRect(grid, {r, c});
      const std::optional<double> v = table.value(r, c);
      // The fill starts one pixel in at the left and top, leaving those pixels to the grid lines
      // drawn below.
      canvas.fillRect({box.left + 1, box.top + 1, box.right, box.bottom},
                      v ? tableHeatColour(table, *v) : kTableBlankCell);
      if (v) canvas.textOut(box.left + kTableCellWidth / 2, box.top, tableCellText(table, r, c));
    }
  }
  canvas.setPen({kGridColour, 1, PenStyle::Solid});
  // The bounds are inclusive, here and for the rows, because closing the last column and row takes
  // one more line than there are cells.
  for (int c = 0; c <= LogTable::columns(); ++c) {
    canvas.moveTo(grid.left + c * kTableCellWidth, grid.top);
    canvas.lineTo(grid.left + c * kTableCellWidth, grid.bottom + 1);
  }
  for (int r = 0; r <= table.rows(); ++r) {
    canvas.moveTo(grid.left, grid.top + r * kTableRowHeight);
    canvas.lineTo(grid.right + 1, grid.top + r * kTableRowHeight);
  }
}

void outlineCell(Canvas& canvas, const Rect& grid, TableCellRef cell, Rgb colour) {
  const Rect box = cellRect(grid, cell);
  canvas.setPen({colour, 2, PenStyle::Solid});
  const Point corners[] = {{box.left + 1, box.top + 1},
                           {box.right - 1, box.top + 1},
                           {box.right - 1, box.bottom - 1},
                           {box.left + 1, box.bottom - 1},
                           {box.left + 1, box.top + 1}};
  canvas.polyline(corners);
}

void paintLegend(Canvas& canvas, const LogTable& table, const Rect& grid,
                 std::optional<TableCellRef> hover) {
  const int top = grid.bottom + 8;
  canvas.setTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
  canvas.textOut(grid.left - kTableCellWidth + 4, top, tableCaption(table));
  const auto [low, high] = scaleOf(table);
  const int left = grid.left + 3 * kTableCellWidth;
  for (int k = 0; k < kLegendSteps; ++k) {
    // Each step is coloured by the value at its middle: on a scale of 0 to 40, step 0 shows 0.5
    // and step 39 shows 39.5.
    const double v = low + (high - low) * (k + 0.5) / kLegendSteps;
    const int x = left + k * kLegendStepWidth;
    canvas.fillRect({x, top + 2, x + kLegendStepWidth, top + 12}, tableHeatColour(table, v));
  }
  if (table.valueRange()) {
    canvas.setTextAlign({HorizontalAlign::Right, VerticalAlign::Top});
    canvas.textOut(left - 4, top, tableValueText(table, low));
    canvas.setTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
    canvas.textOut(left + kLegendSteps * kLegendStepWidth + 4, top, tableValueText(table, high));
  }
  if (!hover) return;
  // The hovered cell must belong to this table, since its row and column are passed on without a
  // check here.
  const TableCell& cell = table.cell(hover->row, hover->column);
  const std::optional<double> v = table.value(hover->row, hover->column);
  char text[128];
  // A blank cell's text ends after the line count. The string behind c_str() is a temporary that
  // lives until this whole statement ends, so the pointer holds for the call.
  std::snprintf(text, sizeof text, "%d RPM  %d kPa:  %ld line%s%s%s", table.rpmAt(hover->row),
                LogTable::mapAt(hover->column), cell.count, cell.count == 1 ? "" : "s",
                v ? ",  " : "", v ? tableValueText(table, *v).c_str() : "");
  canvas.setTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
  canvas.textOut(grid.left - kTableCellWidth + 4, top + 16, text);
}

}  // namespace

std::optional<TableCellRef> tableCellAt(const LogTable& table, const Rect& area, int x, int y) {
  const Rect grid = gridArea(table, area);
  // This test has to come before the division, which truncates towards zero: a point 5 pixels left
  // of the grid would otherwise land in column 0.
  if (x < grid.left || x >= grid.right || y < grid.top || y >= grid.bottom) return std::nullopt;
  return TableCellRef{(y - grid.top) / kTableRowHeight, (x - grid.left) / kTableCellWidth};
}

Rgb tableHeatColour(const LogTable& table, double value) {
  const auto [low, high] = scaleOf(table);
  // When both ends are equal, as when the cells shown all hold one value, the division would be by
  // zero, so the middle colour is used.
  return heatAt(high > low ? (value - low) / (high - low) : 0.5);
}

std::string tableCaption(const LogTable& table) {
  // Indexed by the number of the statistic, so the order must follow TableStat.
  static constexpr const char* kStatNames[] = {"mean", "least", "greatest", "lines", "sum"};
  const LogTableOptions& o = table.options();
  std::string caption;
  if (o.target == TableTarget::Difference) {
    caption = "WB - AFR";
  } else if (o.target == TableTarget::Ratio) {
    caption = "WB / AFR";
  } else {
    caption = kTableChannels[static_cast<size_t>(o.channel)].name;
  }
  return caption + ", " + kStatNames[static_cast<size_t>(o.stat)];
}

void paintLogTable(Canvas& canvas, const LogTable& table, const Rect& area,
                   std::optional<TableCellRef> hover, std::optional<TableCellRef> selected) {
  canvas.fillRect(area, kTableBackground);
  canvas.setFont(FontId::SmallFixed);
  canvas.setTextColour(kTextColour);
  canvas.setBackgroundMode(BackgroundMode::Transparent);
  const Rect grid = gridArea(table, area);
  paintHeadings(canvas, table, area, grid);
  paintCells(canvas, table, grid);
  if (selected) outlineCell(canvas, grid, *selected, kSelectedColour);
  // Drawn after the selection, so its colour shows when the same cell is both selected and
  // hovered.
  if (hover) outlineCell(canvas, grid, *hover, kTextColour);
  paintLegend(canvas, table, grid, hover);
}

}  // namespace arv
