// Reducing a run of values to one extent per pixel column, so that a whole log draws in as many
// strokes as the graph is wide and no one-frame spike is lost.
#pragma once

#include <span>
#include <vector>

namespace arv {

struct ColumnExtent {
  float first = 0;  // the column's first and last values join it to its neighbours
  float last = 0;
  float low = 0;
  float high = 0;
};

// values[first … first + count) spread over `columns` columns: column c covers the lines whose
// index times columns / count is c. Every column covers at least one line when count >= columns.
std::vector<ColumnExtent> decimateToColumns(std::span<const float> values, long first, long count,
                                            int columns);

}  // namespace arv
