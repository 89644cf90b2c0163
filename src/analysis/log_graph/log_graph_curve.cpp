// The points of a log graph curve.
#include "analysis/log_graph/log_graph_curve.h"

#include <algorithm>

namespace arv {

namespace {

// The view lines first … end − 1 that have a value, as indices into values.
struct Covered {
  long first = 0;
  long end = 0;
};

Covered covered(const std::vector<float>& values, long shift, long first, long end) {
  const long size = static_cast<long>(values.size());
  return {std::clamp(first - shift, 0L, size), std::clamp(end - shift, 0L, size)};
}

}  // namespace

std::vector<LogGraphPoint> logGraphCurvePoints(const std::vector<float>& values,
                                               const ValueBlocks& blocks, long shift,
                                               const LogGraphView& view, int width) {
  std::vector<LogGraphPoint> points;
  const long span = view.span();
  if (width <= 0 || span <= 0) return points;
  if (span <= width) {
    const Covered c = covered(values, shift, view.first(), view.first() + span);
    points.reserve(static_cast<size_t>(c.end - c.first));
    for (long j = c.first; j < c.end; ++j) {
      points.push_back({view.columnOf(j + shift, width), values[static_cast<size_t>(j)]});
    }
    return points;
  }
  points.reserve(2 * static_cast<size_t>(width));
  float previous = 0;
  for (int column = 0; column < width; ++column) {
    // Column c holds the lines whose offset times width / span is c, as LogGraphView::columnOf.
    const long from = view.first() + (column * span + width - 1) / width;
    const long to = view.first() + ((column + 1) * span + width - 1) / width;
    const Covered c = covered(values, shift, from, to);
    if (c.first >= c.end) continue;
    const ValueExtent e = blocks.extent(values, c.first, c.end);
    // The first drawn column has no predecessor, so its own first value decides the stroke's
    // direction.
    if (points.empty()) previous = values[static_cast<size_t>(c.first)];
    // The stroke starts at the end nearer the previous column's last value.
    const bool upwards = previous - e.low <= e.high - previous;
    points.push_back({column, upwards ? e.low : e.high});
    if (e.high != e.low) points.push_back({column, upwards ? e.high : e.low});
    previous = values[static_cast<size_t>(c.end - 1)];
  }
  return points;
}

ValueExtent logGraphValueExtent(const std::vector<float>& values, const ValueBlocks& blocks,
                                long shift, const LogGraphView& view) {
  const Covered c = covered(values, shift, view.first(), view.first() + view.span());
  return blocks.extent(values, c.first, c.end);
}

// Compacts in place: kept never passes i, so writing a kept point cannot overwrite one still to be
// read. Each point is tested against the last kept point, not the one just dropped.
void removeStraightRuns(std::vector<Point>& points) {
  if (points.size() < 3) return;
  size_t kept = 1;
  for (size_t i = 1; i + 1 < points.size(); ++i) {
    const Point& a = points[kept - 1];
    const Point& b = points[i];
    const Point& c = points[i + 1];
    const bool level = a.y == b.y && b.y == c.y;
    // At one x, y values 10, 14, 20 lose the 14, but 10, 25, 20 keep the 25 because it extends the
    // stroke.
    const bool inside =
        a.x == b.x && b.x == c.x && std::min(a.y, c.y) <= b.y && b.y <= std::max(a.y, c.y);
    if (level || inside) continue;
    points[kept++] = b;
  }
  points[kept++] = points.back();
  points.resize(kept);
}

}  // namespace arv
