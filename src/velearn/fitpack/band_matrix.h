// A view of a banded matrix stored row by row: row i holds the band starting at the diagonal.
#pragma once

#include <span>

namespace arv::fitpack {

struct BandMatrix {
  std::span<double> cells;  // rows x width values
  int width = 0;

  double& operator()(int row, int col) const { return cells[row * width + col]; }
};

}  // namespace arv::fitpack
