// The VE learn display's table texts.
#include "velearn/ve_learn_texts.h"

#include <cmath>
#include <cstdio>
#include <mutex>

#include "protocol/payload_fields.h"
#include "velearn/ve_learn_held.h"

namespace arv {
namespace {

constexpr int kTableX = 160;
constexpr int kRowPitch = 13;

// Text beyond 95 characters is cut off, not written past the buffer.
template <typename... Args>
std::string format(const char* fmt, Args... args) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, fmt, args...);
  return buffer;
}

// VE in 1/256 as a rounded percentage.
int vePercent(uint32_t v) { return static_cast<int>(v * scale::kPercentPerCount + 0.5); }

// Both branches truncate toward zero: 144 gives 12.5, shown as 12, and 112 gives -12.5, shown as
// -12. A correction of 127 shows as 0.
int correctionPercent(uint32_t c) {
  const double factor = c / 128.0;
  if (c >= kNoCorrection) return static_cast<int>((factor - 1.0) * 100.0);
  return static_cast<int>(-(1.0 - factor) * 100.0);
}

// Each of the three grids carries its own axes, so the heading and row labels are read from the
// same grid as the cells.
const VeGrid& shownGrid(const VeLearnState& s) {
  switch (s.veView) {
    case VeView::New:
      return s.learnedVe;
    case VeView::Corrections:
      return s.veCorrection;
    default:
      return s.originalVe;
  }
}

std::string cellText(const VeLearnState& s, int i, int j) {
  const uint32_t v = shownGrid(s)[i][j];
  if (s.veView != VeView::Corrections) return format("%3d ", vePercent(v));
  // 0 marks a cell without enough data, which would otherwise show as -100; the dot keeps the
  // four-character width.
  if (v == 0) return format("  %c ", '.');
  return format("%3d ", correctionPercent(v));
}

std::string rowText(const VeLearnState& s, int i) {
  // Seven characters, as wide as "RPM/MAP", so that the columns line up under the heading.
  std::string text = format("%4d   ", static_cast<int>(shownGrid(s)[i][0]));
  for (int j = 1; j <= kVeMapColumns; ++j) text += cellText(s, i, j);
  return text;
}

std::string headingText(const VeLearnState& s) {
  std::string text = "RPM/MAP";
  for (int j = 1; j <= kVeMapColumns; ++j) {
    text += format("%3d ", static_cast<int>(shownGrid(s)[0][j]));
  }
  return text;
}

VeHighlight highlightOf(const VeLearnState& s) {
  const VeBreakpoint at = s.nearest;
  VeHighlight h;
  // Row 1, column 1 gives left 213 and top 74. The text then starts at y 73, the same y as that
  // table row (13 * 1 + 60), so it covers the cell's plain text.
  h.cell = {32 * at.column + 181, 13 * at.row + 61, 32 * at.column + 210, 13 * at.row + 76};
  h.colour = s.sampleAccepted ? kVeCellTaken : kVeCellRejected;
  h.text = {h.cell.left + 3, h.cell.top - 1, cellText(s, at.row, at.column)};
  return h;
}

}  // namespace

const char* veViewTitle(VeView view) {
  switch (view) {
    case VeView::New:
      return "New Learned BIN Values in Percent ";
    case VeView::Corrections:
      return "    Corrections in Percent        ";
    default:
      return " Original BIN Values in Percent   ";
  }
}

VeLearnTexts veLearnTexts(VeLearnState& s) {
  std::lock_guard<std::mutex> lock(s.mutex);
  // The held variant, because the mutex is already taken here. It runs before any text is built,
  // so that cells, highlight and overflow note come from the same rebuild.
  velearn_held::recomputeVeCorrections(s);
  s.nearest = nearestBreakpoint(s.fineRow, s.fineColumn);

  VeLearnTexts t;
  t.heading = {kTableX, 54, headingText(s)};
  t.title = {s.veView == VeView::New ? 266 : 271, 32, veViewTitle(s.veView)};
  const int rows = veTableRows(s);
  // Row 35 lands at y 515, still above the BLM warning at 537.
  for (int i = 1; i <= rows; ++i) t.rows.push_back({kTableX, kRowPitch * i + 60, rowText(s, i)});
  if (s.engineRunning) t.highlight = highlightOf(s);
  if (s.blmWarning) t.blmWarning = VeText{kTableX, 537, kBlmWarningText};
  if (!s.overflowNote.text.empty()) {
    t.overflowNote = {{674, 294, s.overflowNote.text},
                      {699, 314, s.overflowNote.rpmLine},
                      {699, 330, s.overflowNote.mapLine}};
  }
  t.rpm = {50, 410, format("rpm: %4d  ", s.engineSpeed)};
  t.map = {50, 429, format("map: %4d  ", s.roundedMap)};
  return t;
}

}  // namespace arv
