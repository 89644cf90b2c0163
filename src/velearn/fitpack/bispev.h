// Values of a bivariate spline in B-spline form on a grid of points.
#pragma once

#include <span>

namespace arv::fitpack {

// A spline of degrees kx, ky with knots tx (nx = tx.size()), ty and coefficients
// c[i * (ny-ky-1) + j].
struct SplineView {
  std::span<const double> tx;
  std::span<const double> ty;
  std::span<const double> c;
  int kx = 3;
  int ky = 3;
};

// Work space that bispev requires, in doubles and in integers.
constexpr int bispevRealWork(int mx, int my, int kx, int ky) {
  return mx * (kx + 1) + my * (ky + 1);
}
constexpr int bispevIntWork(int mx, int my) { return mx + my; }

// z[i * y.size() + j] = s(x[i], y[j]) for non-decreasing x and y; points outside the knot
// range take the value at the nearest boundary. Returns 0, or 10 for invalid arguments
// (then z is untouched).
int bispev(const SplineView& spline, std::span<const double> x, std::span<const double> y,
           std::span<double> z, std::span<double> wrk, std::span<int> iwrk);

}  // namespace arv::fitpack
