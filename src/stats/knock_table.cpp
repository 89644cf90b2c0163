// The spark knock display's table texts.
#include "stats/knock_table.h"

#include <cstdio>
#include <mutex>

namespace arv {
namespace {

// Grid rows count from 1 here, so the first text row lands at 13 * 1 + 120 = 133. highlightOf
// repeats the pitch and base as literals, so a change here must be made there too.
constexpr int kTableFirstRowY = 120;
constexpr int kRowPitch = 13;

template <typename... Args>
std::string format(const char* fmt, Args... args) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, fmt, args...);
  return buffer;
}

// Both forms are four characters wide, which keeps the columns aligned. Only an exact zero gives
// the dot: 99 prints 0 and 250 prints 2, because the division truncates.
std::string cellText(uint32_t value) {
  if (value == 0) return format("  %c ", '.');
  return format("%3d ", static_cast<int>(value / 100));
}

// Column 0 holds the row's RPM axis value, so the statistic's cells start at column 1.
std::string rowText(const KnockGrid& grid, int row) {
  std::string text = format("%4d  ", static_cast<int>(grid.cell[row][0]));
  for (int c = 1; c < grid.columns; ++c) text += cellText(grid.cell[row][c]);
  return text;
}

std::string headingText(const KnockGrid& grid, bool boostSet, int mapSensorBars) {
  std::string text = boostSet ? "RPM/MAP " : "RPM/MAP";
  for (int c = 1; c < grid.columns; ++c) {
    int value = static_cast<int>(grid.cell[0][c]);
    // Stretches the upper axis for the larger sensor while keeping 100 fixed: 100 stays 100 and
    // 200 becomes 300.
    if (boostSet && mapSensorBars > 2) value = 2 * value - 100;
    text += format("%3d ", value);
  }
  return text;
}

KnockHighlight highlightOf(const KnockMap& map, const KnockGrid& grid, bool boostSet) {
  const KnockCell at = boostSet ? map.boostCell : map.standardCell;
  const int xBase = boostSet ? 207 : 193;
  KnockHighlight h;
  // Four characters per cell at 32 pixels means 8 pixels a character. Column 1 of the boost set
  // starts at 239, and its text at 242 matches rowText's first cell: 194 plus six characters.
  h.cell = {32 * at.column + xBase, 13 * at.row + 121, 32 * at.column + xBase + 29,
            13 * at.row + 136};
  h.colour = map.inBoost == boostSet ? kKnockCellGreen : kKnockCellYellow;
  h.text = {h.cell.left + 3, h.cell.top - 1, cellText(grid.cell[at.row][at.column])};
  return h;
}

}  // namespace

const char* knockTitle(KnockView view) {
  switch (view) {
    case KnockView::Peak:
      return " Peak Spark Retard in Degrees  ";
    case KnockView::Total:
      return " Total Spark Retard in Degrees ";
    case KnockView::Counts:
      return "     Total Knock in Counts     ";
    default:
      return "Average Spark Retard in Degrees";
  }
}

KnockMapTexts knockMapTexts(const KnockMap& map) {
  // Held until the return, so that title, rows and highlight all describe the same state of the
  // map.
  std::lock_guard<std::mutex> lock(map.mutex);
  const bool boostSet = map.boostView == KnockSet::Boost;
  const KnockGrid& grid = knockSet(map, map.boostView).grid(map.knockView);
  KnockMapTexts t;
  t.title = {270, 50, knockTitle(map.knockView)};
  t.heading = {boostSet ? 178 : 172, 110, headingText(grid, boostSet, map.mapSensorBars)};
  const int rowX = boostSet ? 194 : 180;
  for (int r = 1; r < grid.rows; ++r) {
    t.rows.push_back({rowX, kRowPitch * r + kTableFirstRowY, rowText(grid, r)});
  }
  t.rpm = {50, 410, format("rpm: %4d  ", map.engineSpeed)};
  t.map = {50, 429, format("map: %4d  ", map.shownMap)};
  // A cell is current only once a running frame has placed it.
  const KnockCell at = boostSet ? map.boostCell : map.standardCell;
  if (map.engineRunning && at.row > 0 && at.column > 0)
    t.highlight = highlightOf(map, grid, boostSet);
  return t;
}

}  // namespace arv
