// Zoom, pan and the line-to-column mapping of the log graph.
#include "analysis/log_graph/log_graph_view.h"

#include <algorithm>
#include <cmath>

namespace arv {

// Keeps a window of span_ lines from first_ and a cursor over a log of lineCount_ lines, and
// converts between line indices and pixel columns. show, setCursor, zoom and pan write the wanted
// values straight into the fields and leave it to clampView to bring them back inside the log. The
// mapping methods change nothing and give 0 for an empty view or a plot without width.
LogGraphView::LogGraphView(long lineCount) { setLineCount(lineCount); }

void LogGraphView::setLineCount(long lineCount) {
  lineCount_ = std::max(0L, lineCount);
  first_ = 0;
  span_ = lineCount_;
  cursor_ = 0;
}

// The span is settled first, because the highest allowed first_ is lineCount_ - span_. A log of 30
// lines lowers the smallest span to 30, which keeps the clamp's bounds in order.
void LogGraphView::clampView() {
  const long smallest = std::min(kMinLogGraphSpan, lineCount_);
  span_ = std::clamp(span_, smallest, lineCount_);
  first_ = std::clamp(first_, 0L, lineCount_ - span_);
  cursor_ = lineCount_ == 0 ? 0 : std::clamp(cursor_, 0L, lineCount_ - 1);
}

void LogGraphView::show(long first, long span) {
  first_ = first;
  span_ = span;
  clampView();
}

void LogGraphView::setCursor(long line) {
  cursor_ = line;
  clampView();
  if (cursor_ < first_) first_ = cursor_;
  // With first_ 100 and span_ 50, cursor 160 moves first_ to 111, making it the last line shown.
  if (cursor_ >= first_ + span_) first_ = cursor_ - span_ + 1;
  clampView();
}

void LogGraphView::zoom(double factor) {
  if (lineCount_ == 0 || !(factor > 0)) return;
  // The cursor's share of the view is kept, so it stays under the same column.
  const double share =
      span_ > 0 ? static_cast<double>(cursor_ - first_) / static_cast<double>(span_) : 0;
  const long wanted = std::lround(static_cast<double>(span_) * factor);
  const long smallest = std::min(kMinLogGraphSpan, lineCount_);
  span_ = std::clamp(wanted, smallest, lineCount_);
  // Cursor 150 in a view of 200 lines from 100 has share 0.25; factor 0.5 gives span 100 and
  // first_ 125.
  first_ = cursor_ - std::lround(share * static_cast<double>(span_));
  clampView();
}

void LogGraphView::pan(long lines) {
  first_ += lines;
  clampView();
}

long LogGraphView::lineAt(int x, int width) const {
  if (span_ == 0 || width <= 0) return 0;
  const long offset = static_cast<long>(static_cast<double>(std::clamp(x, 0, width - 1)) *
                                        static_cast<double>(span_) / width);
  return std::min(first_ + offset, lineCount_ - 1);
}

int LogGraphView::columnOf(long line, int width) const {
  if (span_ == 0 || width <= 0) return 0;
  // Zoomed out, the column whose extent holds the line; zoomed in, the middle of its columns.
  const double offset = static_cast<double>(line - first_) + (span_ < width ? 0.5 : 0.0);
  // Floor, not truncation: a line just left of the view must get a negative column, not 0.
  return static_cast<int>(std::floor(offset * width / static_cast<double>(span_)));
}

double LogGraphView::lineAtPosition(int x, int width) const {
  if (span_ == 0 || width <= 0) return 0;
  const double centre = (static_cast<double>(x) + 0.5) * static_cast<double>(span_) / width;
  return static_cast<double>(first_) + centre - (span_ < width ? 0.5 : 0.0);
}

}  // namespace arv
