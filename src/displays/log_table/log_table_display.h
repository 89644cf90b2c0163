// The "Log Table" window's contents: the choices of channel, statistic, target, loop, rows and
// filters across the top, and the table of the analysis file's lines over the VE grid below. A
// click on a cell picks the next line in that cell after the analysis display's selection; the
// pointer over a cell tells its breakpoints and line count. The desktop program makes the window,
// forwards its paint, input and notifications here, and acts on the line this display picks.
#pragma once

#include <array>
#include <memory>
#include <optional>

#include "analysis/line_store.h"
#include "analysis/log_table/table_painter.h"
#include "analysis/log_table/table_state_file.h"
#include "platform/controls.h"
#include "platform/input.h"

namespace arv {

constexpr const char* kLogTableTitle = "Log Table";
constexpr int kLogTableWidth = 800;
constexpr int kLogTableTop = 60;  // below the two rows of choices
constexpr int kLogTableHeight =
    kLogTableTop + kTableHeadingHeight + kVeRowsExtended * kTableRowHeight + kTableLegendHeight + 8;
constexpr Rect kLogTableArea{0, kLogTableTop, kLogTableWidth, kLogTableHeight};

// Control ids, 720 on.
enum LogTableControlId {
  kTableChannelId = 720,
  kTableStatId,
  kTableTargetId,
  kTableLoopId,
  kTableRowsId,
  kTableNoEnrichmentId,
  kTableRangeId,
  kTableRangeStartId,
  kTableRangeEndId,
  kTableTpsLowId,
  kTableTpsHighId,
  kTableMinCtsId,
  kTableMinCountId,
  kTableRangeTextId,
  kTableLabelId,  // the static labels
};

class LogTableDisplay {
 public:
  // state: the choices kept between runs; it must outlive the display.
  explicit LogTableDisplay(TableState& state) : state_(state) {}

  // Takes a newly built analysis file and the side values its build kept; UI thread.
  void load(LineStore& lines, const AnalysisBuildResult& built);
  void clear();
  // The analysis display's selection moved (−1 for none).
  void followSelection(long line);

  void createControls(ControlFactory& factory);
  void destroyControls();
  void paint(Canvas& canvas);

  // Returns the line a click picked.
  std::optional<long> onMouse(const MouseEvent& mouse);
  void onNotification(const ControlNotification& notification);

  const LogTable& table() const { return table_; }
  const TableLines& lines() const { return lines_; }
  // The range the "Range" box limits the table to, when it is ticked and both ends are set.
  std::optional<std::pair<long, long>> range() const;

 private:
  void rebuild();
  void syncControls();
  void readChoices();
  void readEdits();
  void showRange();

  TableState& state_;
  TableLines lines_;
  LogTable table_;
  long selection_ = -1;
  std::optional<long> rangeStart_;
  std::optional<long> rangeEnd_;
  bool rangeOn_ = false;
  std::optional<TableCellRef> hover_;
  bool syncing_ = false;  // the program is setting the controls: their changes are not the user's

  std::array<std::unique_ptr<ListControl>, 5> lists_;  // channel, stat, target, loop, rows
  std::unique_ptr<ButtonControl> noEnrichment_;
  std::unique_ptr<ButtonControl> rangeBox_;
  std::unique_ptr<ButtonControl> rangeStartButton_;
  std::unique_ptr<ButtonControl> rangeEndButton_;
  std::array<std::unique_ptr<EditControl>, 4> edits_;  // TPS low, TPS high, min CTS, min count
  std::unique_ptr<Control> rangeText_;
  std::array<std::unique_ptr<Control>, 4> labels_;
};

}  // namespace arv
