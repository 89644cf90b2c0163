// Placing the analysis lines in the VE grid's cells and gathering each cell's statistics.
#include "analysis/log_table/log_table.h"

#include <algorithm>
#include <limits>

namespace arv {

namespace {

// From this RPM a line lies nearer 7000 than 6375, the top row of the 32-row table.
constexpr int kExtendedRowsFromRpm = (kVeTopRpmStandard + 7000 + 1) / 2;

// Whether the line passes the filters; `holdoff` counts the lines still to leave out after an
// enrichment line.
bool passes(const TableLines& lines, const LogTableOptions& o, long i, int& holdoff) {
  const uint8_t flags = lines.flags(i);
  if (o.noEnrichment) {
    // The hold-off is handled before the other filters, so an enrichment line that the line range
    // or throttle limits would reject still holds back the lines after it. This needs the lines to
    // be passed in log order with the same counter. A new enrichment line during a hold-off starts
    // the count again.
    if ((flags & (kAccelEnrichmentFlag | kDecelEnleanmentFlag)) != 0) {
      holdoff = o.enrichmentHoldoff;
      return false;
    }
    if (holdoff > 0) {
      --holdoff;
      return false;
    }
  }
  if (o.firstLine && i < *o.firstLine) return false;
  if (o.lastLine && i > *o.lastLine) return false;
  const double tps = lines.field(LogGraphChannel::Tps, i);
  if ((o.tpsLow && tps < *o.tpsLow) || (o.tpsHigh && tps > *o.tpsHigh)) return false;
  if (o.minCoolant && lines.field(LogGraphChannel::Coolant, i) < *o.minCoolant) return false;
  const bool closed = (flags & kClosedLoopFlag) != 0;
  if ((o.loop == TableLoop::ClosedOnly && !closed) || (o.loop == TableLoop::OpenOnly && closed)) {
    return false;
  }
  return true;
}

// The value a line adds to its cell; nothing when the target needs a wideband and a commanded
// ratio the line does not have, or the line is under fuel cut-off (no fuel, nothing to compare).
std::optional<double> lineValue(const TableLines& lines, const LogTableOptions& o, long i) {
  // A plain channel is taken as it is, zero included, and under fuel cut-off too; the checks below
  // are for the targets alone.
  if (o.target == TableTarget::None) return lines.value(o.channel, i);
  if ((lines.flags(i) & kFuelCutFlag) != 0) return std::nullopt;
  const double wideband = lines.field(LogGraphChannel::Wideband, i);
  const double commanded = lines.value(kCommandedAfrTableChannel, i);
  // A commanded ratio of 0 also stands for a line without one, and the test keeps it out of the
  // division below.
  if (wideband <= 0 || commanded <= 0) return std::nullopt;
  return o.target == TableTarget::Difference ? wideband - commanded : wideband / commanded;
}

// A row count other than the two table sizes leaves the choice to the highest RPM of the whole
// log, including lines the filters later leave out.
int rowsFor(const TableLines& lines, const LogTableOptions& o) {
  if (o.rows == kVeRowsStandard || o.rows == kVeRowsExtended) return o.rows;
  return lines.topRpm() >= kExtendedRowsFromRpm ? kVeRowsExtended : kVeRowsStandard;
}

}  // namespace

// On an axis of 10, 20, 30 the value 15 finds 20 as the first breakpoint not below it; both
// distances are 5, so index 0 wins, while 16 gives index 1. The two end checks come first because
// the comparison reads a neighbour on each side.
int nearestBreakpoint(const int* axis, int size, double value) {
  // The first breakpoint at or above the value; the one below wins a tie.
  const int* above = std::lower_bound(axis, axis + size, value,
                                      [](int breakpoint, double v) { return breakpoint < v; });
  if (above == axis) return 0;
  if (above == axis + size) return size - 1;
  const int i = static_cast<int>(above - axis);
  return value - axis[i - 1] <= axis[i] - value ? i - 1 : i;
}

// The array has the extended length for either size, so a caller must pass the row count along
// with it to keep a lookup within the rows in use.
std::array<int, kVeRowsExtended> tableRpmAxis(int rows) {
  std::array<int, kVeRowsExtended> axis = kRpmAxis;
  if (rows == kVeRowsExtended) axis[kVeTopRpmRow - 1] = kVeTopRpmExtended;
  return axis;
}

// One pass in line order, since the hold-off counter carries over from line to line. A line left
// out by the filters or without a value keeps -1 in cellOfLine_ and adds to no cell.
LogTable buildLogTable(const TableLines& lines, const LogTableOptions& options) {
  LogTable t;
  t.options_ = options;
  t.rows_ = rowsFor(lines, options);
  t.rpmAxis_ = tableRpmAxis(t.rows_);
  t.cells_.assign(static_cast<size_t>(t.rows_) * kVeMapColumns, TableCell{});
  t.cellOfLine_.assign(static_cast<size_t>(lines.count()), -1);
  int holdoff = 0;
  for (long i = 0; i < lines.count(); ++i) {
    if (!passes(lines, options, i, holdoff)) continue;
    const std::optional<double> v = lineValue(lines, options, i);
    if (!v) continue;
    const int row =
        nearestBreakpoint(t.rpmAxis_.data(), t.rows_, lines.field(LogGraphChannel::Rpm, i));
    const int column =
        nearestBreakpoint(kMapAxis.data(), kVeMapColumns, lines.field(LogGraphChannel::Map, i));
    const int index = row * kVeMapColumns + column;
    TableCell& cell = t.cells_[static_cast<size_t>(index)];
    // The first line sets both bounds; starting from the cell's zeros, a low could never rise
    // above 0.
    cell.low = cell.count == 0 ? *v : std::min(cell.low, *v);
    cell.high = cell.count == 0 ? *v : std::max(cell.high, *v);
    cell.sum += *v;
    ++cell.count;
    t.cellOfLine_[static_cast<size_t>(i)] = index;
  }
  return t;
}

std::optional<double> LogTable::value(int row, int column) const {
  const TableCell& c = cell(row, column);
  // The test for an empty cell stands on its own because a minimum count of 0 would otherwise let
  // the mean divide by zero.
  if (c.count == 0 || c.count < options_.minCount) return std::nullopt;
  switch (options_.stat) {
    case TableStat::Mean:
      return c.sum / static_cast<double>(c.count);
    case TableStat::Min:
      return c.low;
    case TableStat::Max:
      return c.high;
    case TableStat::Count:
      return static_cast<double>(c.count);
    case TableStat::Sum:
      return c.sum;
  }
  return std::nullopt;
}

std::optional<std::pair<double, double>> LogTable::valueRange() const {
  double low = std::numeric_limits<double>::max();
  double high = std::numeric_limits<double>::lowest();
  for (int r = 0; r < rows_; ++r) {
    for (int c = 0; c < kVeMapColumns; ++c) {
      if (const std::optional<double> v = value(r, c)) {
        low = std::min(low, *v);
        high = std::max(high, *v);
      }
    }
  }
  // The bounds start crossed and stay so only if value() gave nothing for every cell, which
  // includes cells below the minimum count.
  if (low > high) return std::nullopt;
  return std::make_pair(low, high);
}

std::optional<long> LogTable::nextLineIn(int row, int column, long after) const {
  const int index = row * kVeMapColumns + column;
  const auto n = static_cast<long>(cellOfLine_.size());
  if (n == 0) return std::nullopt;
  // With 5 lines and after = 3 the search visits 4, 0, 1, 2, 3. The line itself comes last, so a
  // cell holding just that line returns it again. After the last line, start equals n and the
  // remainder wraps it to 0; -1 starts at the first line.
  const long start = std::clamp(after + 1, 0L, n);
  for (long k = 0; k < n; ++k) {
    const long i = (start + k) % n;
    if (cellOfLine_[static_cast<size_t>(i)] == index) return i;
  }
  return std::nullopt;
}

int LogTable::decimals() const {
  if (options_.stat == TableStat::Count) return 0;
  if (options_.target == TableTarget::Ratio) return 3;
  if (options_.target == TableTarget::Difference) return 2;
  const int own = kTableChannels[static_cast<size_t>(options_.channel)].decimals;
  // A mean falls between the printed steps of its channel and gets one decimal more: WB shows 2
  // for a mean and 1 for a minimum.
  return options_.stat == TableStat::Mean ? own + 1 : own;
}

}  // namespace arv
