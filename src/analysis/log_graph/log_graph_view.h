// Which part of a log the graph shows and where its cursor is, in line indices; the rules of
// zooming around the cursor, panning and mapping lines to pixel columns.
#pragma once

#include <vector>

#include "analysis/log_graph/log_graph_channels.h"
#include "platform/canvas.h"

namespace arv {

// The smallest span a zoom reaches: about three seconds of frames.
constexpr long kMinLogGraphSpan = 50;

class LogGraphView {
 public:
  // A view of the whole log with the cursor on its first line.
  explicit LogGraphView(long lineCount = 0);

  long lineCount() const { return lineCount_; }
  long first() const { return first_; }
  long span() const { return span_; }
  long cursor() const { return cursor_; }

  void setLineCount(long lineCount);
  // Shows lines first … first + span − 1, both held inside the log.
  void show(long first, long span);
  // Moves the cursor, scrolling the view only when the line lies outside it.
  void setCursor(long line);
  // factor < 1 zooms in, > 1 out; the cursor stays at the same pixel column where it can.
  void zoom(double factor);
  void pan(long lines);

  // The line under pixel column x of a plot `width` pixels wide, and the column of a line.
  long lineAt(int x, int width) const;
  int columnOf(long line, int width) const;
  // The fractional line position at the middle of pixel column x, the inverse of columnOf.
  double lineAtPosition(int x, int width) const;

 private:
  void clampView();
  long lineCount_ = 0;
  long first_ = 0;
  long span_ = 0;
  long cursor_ = 0;
};

}  // namespace arv
