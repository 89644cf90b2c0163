// The log table window's rules: its choices, the filters typed in, the line range and the walk
// through a cell's lines.
#include "displays/log_table/log_table_display.h"

#include <cerrno>
#include <cstdlib>
#include <string>

namespace arv {

namespace {

// Holds the log table's choices and rebuilds the table whenever one changes. A control
// notification is read into the kept options, the options plus any line range go through rebuild,
// and painting and clicks then work on the finished table. Values written to the controls by the
// program are marked by a flag, so they do not come back as user input. The selected line comes
// from outside through followSelection; a click only returns a line and does not move the
// selection itself.
constexpr int kChoiceTop = 4;
constexpr int kEditTop = 32;
constexpr int kRowHeight = 24;
constexpr int kListDrop = 300;  // the dropped-down list's height

struct ListPlace {
  int id;
  int x;
  int width;
};
// The order matches the indexes of lists_, which syncControls and readChoices use directly. The
// ids must also stay consecutive, since onNotification tests them as a range.
constexpr ListPlace kLists[] = {{kTableChannelId, 4, 80},
                                {kTableStatId, 88, 92},
                                {kTableTargetId, 184, 104},
                                {kTableLoopId, 292, 108},
                                {kTableRowsId, 404, 108}};
// Each list's item positions are cast straight to the matching option's enum value, so items and
// enum must keep the same order.
constexpr const char* kStatItems[] = {"Mean", "Least", "Greatest", "Lines", "Sum"};
constexpr const char* kTargetItems[] = {"No target", "WB - AFR", "WB / AFR"};
constexpr const char* kLoopItems[] = {"Any loop", "Closed loop", "Open loop"};
constexpr const char* kRowsItems[] = {"Rows by log", "32 rows", "35 rows"};
// Parallel to kRowsItems: item 0 stores 0, which leaves the row count to the log.
constexpr int kRowsChoices[] = {0, kVeRowsStandard, kVeRowsExtended};

struct EditPlace {
  int id;
  const char* label;
  int labelX;
  int labelWidth;
  int x;
};
// The same order as edits_: low TPS, high TPS, coolant, line count.
constexpr EditPlace kEdits[] = {{kTableTpsLowId, "TPS", 4, 32, 36},
                                {kTableTpsHighId, "to", 80, 20, 102},
                                {kTableMinCtsId, "Min CTS", 150, 60, 212},
                                {kTableMinCountId, "Min lines", 262, 70, 334}};
constexpr int kEditWidth = 40;

// A number typed in a field; nothing for an empty field or one that holds no number.
std::optional<double> typedNumber(const std::string& text) {
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // strtod stops at the first character it cannot use, so the end test rejects "12x"; errno
  // catches values out of range, such as "1e999".
  if (text.empty() || errno != 0 || end == text.c_str() || *end != '\0') return std::nullopt;
  return v;
}

std::string numberText(const std::optional<double>& v) {
  // An absent filter shows as an empty field, which typedNumber reads back as absent.
  if (!v) return {};
  char text[32];
  std::snprintf(text, sizeof text, "%g", *v);
  return text;
}

template <size_t N>
void fill(ListControl& list, const char* const (&items)[N]) {
  for (const char* item : items) list.insertItem(-1, item);
}

}  // namespace

void LogTableDisplay::load(LineStore& lines, const AnalysisBuildResult& built) {
  // The selection and the Range tick survive a load; with both ends unset the tick has no effect
  // and the whole log is tabulated.
  lines_ = TableLines::fromLines(lines, built);
  // A range belongs to the log it was chosen in.
  rangeStart_.reset();
  rangeEnd_.reset();
  hover_.reset();
  rebuild();
  showRange();
}

void LogTableDisplay::clear() {
  lines_ = TableLines{};
  rangeStart_.reset();
  rangeEnd_.reset();
  hover_.reset();
  // The old selection would point into lines that are gone.
  selection_ = -1;
  rebuild();
  showRange();
}

void LogTableDisplay::followSelection(long line) { selection_ = line; }

std::optional<std::pair<long, long>> LogTableDisplay::range() const {
  if (!rangeOn_ || !rangeStart_ || !rangeEnd_) return std::nullopt;
  return std::make_pair(std::min(*rangeStart_, *rangeEnd_), std::max(*rangeStart_, *rangeEnd_));
}

void LogTableDisplay::rebuild() {
  // A copy takes the line range, so the range does not enter the options kept between runs.
  LogTableOptions options = state_.options;
  if (const auto r = range()) {
    options.firstLine = r->first;
    options.lastLine = r->second;
  }
  table_ = buildLogTable(lines_, options);
}

void LogTableDisplay::createControls(ControlFactory& factory) {
  for (size_t i = 0; i < lists_.size(); ++i) {
    const ListPlace& p = kLists[i];
    lists_[i] = factory.createDropDownList(p.id, {p.x, kChoiceTop, p.width, kListDrop});
  }
  // The item's position is what is stored as the channel, so the list must follow kTableChannels.
  for (const TableChannelSpec& spec : kTableChannels) lists_[0]->insertItem(-1, spec.name);
  fill(*lists_[1], kStatItems);
  fill(*lists_[2], kTargetItems);
  fill(*lists_[3], kLoopItems);
  fill(*lists_[4], kRowsItems);
  const ButtonStyle check{.kind = ButtonKind::CheckBox};
  noEnrichment_ =
      factory.createButton(kTableNoEnrichmentId, "No AE/DE", {518, kChoiceTop, 92, 22}, check);
  rangeBox_ = factory.createButton(kTableRangeId, "Range", {614, kChoiceTop, 64, 22}, check);
  rangeStartButton_ =
      factory.createButton(kTableRangeStartId, "Start", {680, kChoiceTop, 56, kRowHeight}, {});
  rangeEndButton_ =
      factory.createButton(kTableRangeEndId, "End", {740, kChoiceTop, 56, kRowHeight}, {});
  for (size_t i = 0; i < edits_.size(); ++i) {
    const EditPlace& p = kEdits[i];
    labels_[i] = factory.createStaticText(kTableLabelId, p.label,
                                          {p.labelX, kEditTop + 3, p.labelWidth, 18});
    edits_[i] = factory.createEdit(p.id, "", {p.x, kEditTop, kEditWidth, 22});
    edits_[i]->setMaxLength(6);
  }
  rangeText_ = factory.createStaticText(kTableRangeTextId, "", {390, kEditTop + 3, 400, 18});
  // Comes after all the controls exist: syncControls tests only the first list before using the
  // others.
  syncControls();
  showRange();
}

void LogTableDisplay::destroyControls() {
  // With the lists empty, syncControls and onNotification return early, so load and clear still
  // work without a window.
  for (auto& list : lists_) list.reset();
  for (auto& edit : edits_) edit.reset();
  for (auto& label : labels_) label.reset();
  noEnrichment_.reset();
  rangeBox_.reset();
  rangeStartButton_.reset();
  rangeEndButton_.reset();
  rangeText_.reset();
}

void LogTableDisplay::syncControls() {
  if (!lists_[0]) return;
  // Setting a control can raise a change notification; without this flag, a half-updated set of
  // controls would be read back into the options.
  syncing_ = true;
  const LogTableOptions& o = state_.options;
  lists_[0]->setSelection(o.channel);
  lists_[1]->setSelection(static_cast<int>(o.stat));
  lists_[2]->setSelection(static_cast<int>(o.target));
  lists_[3]->setSelection(static_cast<int>(o.loop));
  // The inverse of kRowsChoices; a row count that is neither of the two fixed ones shows as "Rows
  // by log".
  lists_[4]->setSelection(o.rows == kVeRowsStandard ? 1 : o.rows == kVeRowsExtended ? 2 : 0);
  noEnrichment_->setChecked(o.noEnrichment);
  rangeBox_->setChecked(rangeOn_);
  edits_[0]->setText(numberText(o.tpsLow));
  edits_[1]->setText(numberText(o.tpsHigh));
  edits_[2]->setText(numberText(o.minCoolant));
  edits_[3]->setText(std::to_string(o.minCount));
  syncing_ = false;
}

void LogTableDisplay::showRange() {
  if (!rangeText_) return;
  auto end = [](const std::optional<long>& line) {
    return line ? std::to_string(*line) : std::string("-");
  };
  // The suffix tells whether the range is in force: nothing when it is, a request for both ends
  // when ticked but incomplete, otherwise the whole log.
  rangeText_->setText("Lines " + end(rangeStart_) + " to " + end(rangeEnd_) +
                      (range()    ? ""
                       : rangeOn_ ? "  (set both ends)"
                                  : "  (whole log)"));
}

void LogTableDisplay::readChoices() {
  LogTableOptions& o = state_.options;
  // A list with nothing selected gives a negative index, which becomes the first item here and in
  // the lines below.
  o.channel = std::max(0, lists_[0]->selection());
  o.stat = static_cast<TableStat>(std::max(0, lists_[1]->selection()));
  o.target = static_cast<TableTarget>(std::max(0, lists_[2]->selection()));
  o.loop = static_cast<TableLoop>(std::max(0, lists_[3]->selection()));
  o.rows = kRowsChoices[std::max(0, lists_[4]->selection())];
  // The target compares the wideband: choosing one shows WB, choosing another channel drops it.
  if (o.target != TableTarget::None) o.channel = kWidebandTableChannel;
  o.noEnrichment = noEnrichment_->isChecked();
}

void LogTableDisplay::readEdits() {
  LogTableOptions& o = state_.options;
  // A field that is empty or not yet a number switches its filter off until it parses.
  o.tpsLow = typedNumber(edits_[0]->text());
  o.tpsHigh = typedNumber(edits_[1]->text());
  o.minCoolant = typedNumber(edits_[2]->text());
  // Fractions are cut, so "2.7" counts as 2; a value outside 1 to 1000000 leaves the old count in
  // place.
  const std::optional<double> count = typedNumber(edits_[3]->text());
  // A count being typed (empty, 0) keeps the last whole one.
  if (count && *count >= 1 && *count <= 1000000) o.minCount = static_cast<int>(*count);
}

void LogTableDisplay::onNotification(const ControlNotification& n) {
  if (syncing_ || !lists_[0]) return;
  if (n.code == Notification::SelectionChanged && n.id >= kTableChannelId && n.id <= kTableRowsId) {
    // Taken before readChoices overwrites it, so picking knock again while it is already shown
    // leaves the user's statistic alone.
    const int oldChannel = state_.options.channel;
    readChoices();
    if (n.id == kTableChannelId && state_.options.channel != kWidebandTableChannel) {
      state_.options.target = TableTarget::None;
    }
    // Knock is counted: choosing it shows its sum.
    if (n.id == kTableChannelId && state_.options.channel == kKnockTableChannel &&
        oldChannel != kKnockTableChannel) {
      state_.options.stat = TableStat::Sum;
    }
    // Writes back what the rules above changed, such as the statistic, so the lists show the
    // options in force.
    syncControls();
  } else if (n.code == Notification::TextChanged && n.id >= kTableTpsLowId &&
             n.id <= kTableMinCountId) {
    // The fields are not written back here, because reformatting would disturb typing: "1." would
    // turn into "1" before the next digit.
    readEdits();
  } else if (n.code == Notification::Clicked && n.id == kTableNoEnrichmentId) {
    state_.options.noEnrichment = noEnrichment_->isChecked();
  } else if (n.code == Notification::Clicked && n.id == kTableRangeId) {
    rangeOn_ = rangeBox_->isChecked();
  } else if (n.code == Notification::Clicked &&
             (n.id == kTableRangeStartId || n.id == kTableRangeEndId)) {
    // Without a selected line there is no end to set, and the table stays as it is.
    if (selection_ < 0) return;
    (n.id == kTableRangeStartId ? rangeStart_ : rangeEnd_) = selection_;
    rangeOn_ = true;
    syncControls();
  } else {
    // Other notifications skip the rebuild, which goes over the log's lines again.
    return;
  }
  rebuild();
  showRange();
}

std::optional<long> LogTableDisplay::onMouse(const MouseEvent& mouse) {
  const std::optional<TableCellRef> cell = tableCellAt(table_, kLogTableArea, mouse.x, mouse.y);
  switch (mouse.kind) {
    case MouseEventKind::Move:
      hover_ = cell;
      return std::nullopt;
    case MouseEventKind::Leave:
      hover_.reset();
      return std::nullopt;
    case MouseEventKind::LeftDown:
      if (!cell) return std::nullopt;
      hover_ = cell;
      // The search starts from the current selection, so repeated clicks step through the cell
      // only if the caller reports each picked line back through followSelection.
      return table_.nextLineIn(cell->row, cell->column, selection_);
    default:
      return std::nullopt;
  }
}

void LogTableDisplay::paint(Canvas& canvas) {
  std::optional<TableCellRef> selected;
  // The selection is kept across a load, so it can lie beyond the end of a shorter log.
  if (selection_ >= 0 && selection_ < static_cast<long>(table_.cellOfLine().size())) {
    // A negative index marks a line that falls in no cell, and then no cell is highlighted. Other
    // indexes count along the rows: with 10 columns, 23 would be row 2, column 3.
    const int index = table_.cellOfLine()[static_cast<size_t>(selection_)];
    if (index >= 0)
      selected = TableCellRef{index / LogTable::columns(), index % LogTable::columns()};
  }
  paintLogTable(canvas, table_, kLogTableArea, hover_, selected);
}

}  // namespace arv
