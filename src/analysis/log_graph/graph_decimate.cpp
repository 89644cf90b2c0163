// Min/max decimation of a channel's values.
#include "analysis/log_graph/graph_decimate.h"

#include <algorithm>

namespace arv {

std::vector<ColumnExtent> decimateToColumns(std::span<const float> values, long first, long count,
                                            int columns) {
  std::vector<ColumnExtent> out;
  if (columns <= 0 || count <= 0 || first < 0) return out;
  const long end = std::min<long>(first + count, static_cast<long>(values.size()));
  if (end <= first) return out;
  out.reserve(static_cast<size_t>(columns));
  long line = first;
  for (int c = 0; c < columns && line < end; ++c) {
    // The first line of column c + 1, rounded up so that columns tile the range exactly.
    const long next = first + ((c + 1) * count + columns - 1) / columns;
    const long stop = std::min(std::max(next, line + 1), end);
    ColumnExtent e;
    e.first = e.low = e.high = values[static_cast<size_t>(line)];
    for (long i = line; i < stop; ++i) {
      const float v = values[static_cast<size_t>(i)];
      e.low = std::min(e.low, v);
      e.high = std::max(e.high, v);
      e.last = v;
    }
    out.push_back(e);
    line = stop;
  }
  return out;
}

}  // namespace arv
