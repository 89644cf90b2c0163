// Back-substitution from the last row upwards; each row uses at most k-1 known unknowns.
#include "velearn/fitpack/back_substitution.h"

#include <algorithm>

namespace arv::fitpack {

void solveUpperBanded(BandMatrix a, int n, int k, std::span<const double> z, std::span<double> c) {
  for (int i = n - 1; i >= 0; --i) {
    double sum = z[i];
    const int known = std::min(k - 1, n - 1 - i);
    for (int l = 1; l <= known; ++l) sum = sum - c[i + l] * a(i, l);
    c[i] = sum / a(i, 0);
  }
}

}  // namespace arv::fitpack
