// B-spline basis values by the de Boor-Cox recurrence, and derivative jumps at the knots.
#include "velearn/fitpack/bspline.h"

namespace arv::fitpack {

void bsplineValues(std::span<const double> t, int k, double x, int l,
                   std::array<double, kMaxDegree + 1>& h) {
  std::array<double, kMaxDegree + 1> previous{};
  h[0] = 1.0;
  for (int degree = 1; degree <= k; ++degree) {
    for (int i = 0; i < degree; ++i) previous[i] = h[i];
    h[0] = 0.0;
    for (int i = 1; i <= degree; ++i) {
      const double right = t[l + i];
      const double left = t[l + i - degree];
      // Coincident knots give a vanishing term, not a division by zero.
      if (right == left) {
        h[i] = 0.0;
        continue;
      }
      const double f = previous[i - 1] / (right - left);
      h[i - 1] = h[i - 1] + f * (right - x);
      h[i] = f * (x - left);
    }
  }
}

void derivativeJumps(std::span<const double> t, int n, int k, BandMatrix b) {
  const int k1 = k + 1;
  const int k2 = k + 2;
  const int nk1 = n - k1;
  const int intervals = nk1 - k;
  // Scaling by the mean interval length keeps the jumps independent of the axis units.
  const double fac = static_cast<double>(intervals) / (t[nk1] - t[k]);
  std::array<double, 2 * static_cast<size_t>(kMaxDegree + 1)> h{};
  for (int knot = k2 - 1; knot < nk1; ++knot) {
    const int row = knot - k1;
    for (int j = 0; j < k1; ++j) {
      h[j] = t[knot] - t[knot + j - k1];
      h[j + k1] = t[knot] - t[knot + j + 1];
    }
    for (int j = 0; j < k2; ++j) {
      double prod = h[j];
      for (int i = 1; i <= k; ++i) prod = prod * h[j + i] * fac;
      const int first = row + j;
      b(row, j) = (t[first + k1] - t[first]) / prod;
    }
  }
}

}  // namespace arv::fitpack
