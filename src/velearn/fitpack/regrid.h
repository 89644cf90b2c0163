// Smoothing spline through data on a rectangular grid: the knots are added until the sum of
// squared residuals can be brought to the smoothing factor s, then the smoothing parameter p
// is searched so that it is s within a relative tolerance.
#pragma once

#include <algorithm>
#include <span>

#include "velearn/fitpack/grid_fit.h"

namespace arv::fitpack {

// Results of regrid and bispev (published meanings). The three positive fit errors still
// leave an approximation in the spline storage.
inline constexpr int kIerInterpolating = -1;  // fp = 0: the spline interpolates the data
inline constexpr int kIerPolynomial = -2;     // the least-squares polynomial already meets s
inline constexpr int kIerStorage = 1;         // no more knots fit in nxest, nyest
inline constexpr int kIerNoRoot = 2;          // the search for fp = s went wrong (s too small)
inline constexpr int kIerIterations = 3;      // the search for fp = s did not end in 20 steps
inline constexpr int kIerInvalid = 10;        // invalid arguments

// Knots and coefficients of a fitted spline, in storage owned by the caller:
// tx holds nxest values, ty nyest, c (nxest-kx-1) * (nyest-ky-1).
struct SplineStorage {
  std::span<double> tx;
  std::span<double> ty;
  std::span<double> c;
  int nx = 0;  // knots in use; for iopt = -1 given with the interior knots
  int ny = 0;
  double fp = 0.0;  // sum of squared residuals of the returned spline
};

struct RegridRequest {
  // 0: smoothing spline, knots chosen from scratch; -1: least-squares spline on the knots in
  // the storage. Continuing a previous fit (1) is not offered and is refused as invalid.
  int iopt = 0;
  int kx = 3;
  int ky = 3;
  double s = 0.0;  // smoothing factor, >= 0; 0 gives the interpolating spline
  int nxest = 0;   // knot capacity in x, at least 2 kx + 2 (mx + kx + 1 for s = 0)
  int nyest = 0;
};

// Work space that regrid requires, in doubles and in integers.
constexpr int regridRealWork(int mx, int my, int kx, int ky, int nxest, int nyest) {
  return 4 + nxest * (my + 2 * kx + 5) + nyest * (2 * ky + 5) + mx * (kx + 1) + my * (ky + 1) +
         std::max(nxest, my);
}
constexpr int regridIntWork(int mx, int my, int nxest, int nyest) {
  return 3 + mx + my + nxest + nyest;
}

// Fits the spline of degrees kx, ky to the grid data. Returns the ier code; the spline storage
// holds the result for ier <= 0 and the approximation reached for ier 1..3. wrk and iwrk must
// hold regridRealWork and regridIntWork values; nothing is allocated.
int regrid(const GridData& data, const RegridRequest& request, SplineStorage& spline,
           std::span<double> wrk, std::span<int> iwrk);

}  // namespace arv::fitpack
