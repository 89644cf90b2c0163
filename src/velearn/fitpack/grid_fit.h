// The least-squares or smoothing spline through data on a rectangular grid for one fixed set
// of knots, found direction by direction with Givens rotations.
#pragma once

#include <span>

#include "velearn/fitpack/band_matrix.h"

namespace arv::fitpack {

// Data on a rectangular grid: z[i * y.size() + j] belongs to (x[i], y[j]); the spline is
// defined on xb..xe by yb..ye.
struct GridData {
  std::span<const double> x;
  std::span<const double> y;
  std::span<const double> z;
  double xb = 0.0;
  double xe = 0.0;
  double yb = 0.0;
  double ye = 0.0;
};

// Knots of one direction, read-only for the fit.
struct AxisKnots {
  std::span<const double> t;
  int n = 0;
  int k = 0;  // degree
};

// Scratch of one direction. The basis values and the derivative jumps depend only on the
// knots, so they are kept while the knots stay the same; clear the flag when they change.
struct AxisWork {
  std::span<double> basis;  // m x (k+1): B-spline values at each data point
  std::span<int> interval;  // m: knot interval of each data point, 0 = first
  bool basisValid = false;
  BandMatrix jumps;  // (n-2k-2) x (k+2) derivative jumps, for p > 0
  bool jumpsValid = false;
  BandMatrix triangle;         // (n-k-1) x (k+2) reduced observation matrix
  std::span<double> residual;  // n: squared residuals per knot interval
};

struct GridFitWork {
  AxisWork x;
  AxisWork y;
  std::span<double> right;  // max(nx, my): the row being rotated in
  std::span<double> q;      // (nx-kx-1) x my: the data after the rotations in x
};

// Computes the coefficients c[(i * (ny-ky-1)) + j] of the spline that minimises
//   sum (z - s)^2 + (1/p) * (sum of squared derivative jumps)   for p > 0,
// or the least-squares spline for p <= 0, and returns the sum of squared residuals fp.
// Each point's squared residual is also added to its knot interval in x and in y (a point
// on an interior knot counts half to each side).
double fitOnGrid(const GridData& data, const AxisKnots& tx, const AxisKnots& ty, double p,
                 std::span<double> c, GridFitWork& work);

}  // namespace arv::fitpack
