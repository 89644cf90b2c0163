// A log over the VE table's grid: each analysis line placed in the cell of its nearest RPM and
// MAP breakpoints, and per cell the mean, least, greatest, sum and count of one channel (or of the
// wideband's error against the commanded AFR), after the tuner's filters.
#pragma once

#include <array>
#include <optional>
#include <vector>

#include "analysis/log_table/table_channels.h"
#include "analysis/log_table/table_lines.h"
#include "velearn/ve_learn_state.h"

namespace arv {

enum class TableStat { Mean, Min, Max, Count, Sum };
// The wideband against the commanded AFR: WB − AFR, or WB / AFR; lean is positive (above 1).
enum class TableTarget { None, Difference, Ratio };
enum class TableLoop { Any, ClosedOnly, OpenOnly };

constexpr int kDefaultTableMinCount = 3;
// Lines left out after an enrichment line: the VE learning's hold-off.
constexpr int kDefaultEnrichmentHoldoff = kSampleHoldoffFrames;

struct LogTableOptions {
  int channel = kWidebandTableChannel;  // index of kTableChannels
  TableStat stat = TableStat::Mean;
  TableTarget target = TableTarget::None;
  std::optional<double> tpsLow{};  // % inclusive
  std::optional<double> tpsHigh{};
  std::optional<double> minCoolant{};  // in the lines' temperature unit
  bool noEnrichment = false;           // AE or DE lines and the holdoff lines after them
  int enrichmentHoldoff = kDefaultEnrichmentHoldoff;
  TableLoop loop = TableLoop::Any;
  std::optional<long> firstLine{};  // inclusive line range
  std::optional<long> lastLine{};
  int minCount = kDefaultTableMinCount;
  int rows = 0;  // 32 or 35; 0 lets the log choose (35 once a line reaches the top rows)
  friend bool operator==(const LogTableOptions&, const LogTableOptions&) = default;
};

struct TableCell {
  long count = 0;
  double sum = 0;
  double low = 0;
  double high = 0;
};

class LogTable {
 public:
  int rows() const { return rows_; }
  static constexpr int columns() { return kVeMapColumns; }
  int rpmAt(int row) const { return rpmAxis_[static_cast<size_t>(row)]; }
  static int mapAt(int column) { return kMapAxis[static_cast<size_t>(column)]; }
  const TableCell& cell(int row, int column) const {
    return cells_[static_cast<size_t>(row) * kVeMapColumns + static_cast<size_t>(column)];
  }
  // What the cell shows; nothing while it holds fewer lines than the minimum count.
  std::optional<double> value(int row, int column) const;
  // The least and greatest value shown, for the colour scale; nothing when every cell is blank.
  std::optional<std::pair<double, double>> valueRange() const;
  // The cell of each line (row × 14 + column), −1 for a line the filters left out.
  const std::vector<int>& cellOfLine() const { return cellOfLine_; }
  // The first line after `after` (wrapping to the start) that lies in the cell; nothing for an
  // empty cell.
  std::optional<long> nextLineIn(int row, int column, long after) const;
  const LogTableOptions& options() const { return options_; }
  // Decimals a cell's value is printed with.
  int decimals() const;

 private:
  friend LogTable buildLogTable(const TableLines& lines, const LogTableOptions& options);
  LogTableOptions options_;
  int rows_ = kVeRowsStandard;
  std::array<int, kVeRowsExtended> rpmAxis_ = kRpmAxis;
  std::vector<TableCell> cells_ =
      std::vector<TableCell>(static_cast<size_t>(kVeRowsStandard * kVeMapColumns));
  std::vector<int> cellOfLine_;
};

// The breakpoint nearest a value on an axis (a tie goes to the lower one); values beyond the
// axis go to its end.
int nearestBreakpoint(const int* axis, int size, double value);

// The RPM breakpoints of a table of `rows` rows: the VE table's, with 6500 in row 32 of the
// 35-row table.
std::array<int, kVeRowsExtended> tableRpmAxis(int rows);

LogTable buildLogTable(const TableLines& lines, const LogTableOptions& options);

}  // namespace arv
