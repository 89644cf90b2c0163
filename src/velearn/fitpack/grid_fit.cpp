// Grid fit in two sweeps: the x rows are rotated into a triangle while the same rotations act
// on the data columns, then the y rows likewise on the result; two banded back-substitutions
// give the coefficients.
#include "velearn/fitpack/grid_fit.h"

#include <array>

#include "velearn/fitpack/back_substitution.h"
#include "velearn/fitpack/bspline.h"
#include "velearn/fitpack/givens.h"

namespace arv::fitpack {
namespace {

using Row = std::array<double, kMaxDegree + 2>;

void prepareBasis(std::span<const double> data, const AxisKnots& knots, AxisWork& work) {
  const int k1 = knots.k + 1;
  const int last = knots.n - k1 - 1;  // highest knot interval start
  int l = knots.k;
  std::array<double, kMaxDegree + 1> h{};
  for (int i = 0; i < static_cast<int>(data.size()); ++i) {
    const double arg = data[i];
    while (arg >= knots.t[l + 1] && l != last) ++l;
    bsplineValues(knots.t, knots.k, arg, l, h);
    for (int j = 0; j < k1; ++j) work.basis[i * k1 + j] = h[j];
    work.interval[i] = l - knots.k;
  }
  work.basisValid = true;
}

// Rotates one row h (band values starting at column firstRow) into the triangle, carrying the
// right-hand sides along; target(row, j) is the j-th right-hand side of triangle row row.
template <class Target>
void rotateIn(Row& h, int band, int firstRow, BandMatrix triangle, std::span<double> right,
              int rhsCount, Target target) {
  for (int i = 0; i < band; ++i) {
    const int row = firstRow + i;
    const double pivot = h[i];
    if (pivot == 0.0) continue;
    const GivensRotation g = makeGivens(pivot, triangle(row, 0));
    for (int j = 0; j < rhsCount; ++j) rotate(g, right[j], target(row, j));
    for (int j = i + 1; j < band; ++j) rotate(g, h[j], triangle(row, j - i));
  }
}

// Reduces one direction: its observation rows, in data order, with the derivative-jump rows
// (weighted 1/p) merged in as soon as the data pass their knot. Returns the bandwidth.
template <class LoadRow, class Target>
int reduceAxis(const AxisKnots& knots, AxisWork& work, double p, std::span<double> right,
               int rhsCount, LoadRow loadRow, Target target) {
  const int k1 = knots.k + 1;
  const int coefficients = knots.n - k1;
  for (int i = 0; i < coefficients; ++i) {
    for (int j = 0; j <= k1; ++j) work.triangle(i, j) = 0.0;
  }
  const double pinv = p > 0.0 ? 1.0 / p : 0.0;
  const int points = static_cast<int>(work.interval.size());
  int band = k1;
  int jumpRows = 0;
  Row h{};
  for (int it = 0; it < points; ++it) {
    const int number = work.interval[it];
    for (; jumpRows < number; ++jumpRows) {
      if (p <= 0.0) continue;
      band = k1 + 1;
      for (int j = 0; j <= k1; ++j) h[j] = work.jumps(jumpRows, j) * pinv;
      for (int j = 0; j < rhsCount; ++j) right[j] = 0.0;
      rotateIn(h, band, jumpRows, work.triangle, right, rhsCount, target);
    }
    h[band - 1] = 0.0;
    for (int j = 0; j < k1; ++j) h[j] = work.basis[it * k1 + j];
    loadRow(it, right);
    rotateIn(h, band, number, work.triangle, right, rhsCount, target);
  }
  return band;
}

// Sum of squared residuals, also split over the knot intervals of both directions.
double residuals(const GridData& data, const AxisKnots& tx, const AxisKnots& ty,
                 std::span<const double> c, GridFitWork& work) {
  const int mx = static_cast<int>(data.x.size());
  const int my = static_cast<int>(data.y.size());
  const int kx1 = tx.k + 1;
  const int ky1 = ty.k + 1;
  const int nk1y = ty.n - ky1;
  for (int i = 0; i < tx.n; ++i) work.x.residual[i] = 0.0;
  for (int i = 0; i < ty.n; ++i) work.y.residual[i] = 0.0;
  double fp = 0.0;
  int previousX = 0;
  for (int i = 0; i < mx; ++i) {
    const int numx = work.x.interval[i];
    int previousY = 0;
    for (int j = 0; j < my; ++j) {
      const int numy = work.y.interval[j];
      double value = 0.0;
      int first = numx * nk1y + numy;
      for (int a = 0; a < kx1; ++a) {
        const double fac = work.x.basis[i * kx1 + a];
        for (int b = 0; b < ky1; ++b)
          value = value + fac * work.y.basis[j * ky1 + b] * c[first + b];
        first += nk1y;
      }
      const double diff = data.z[i * my + j] - value;
      const double term = diff * diff;
      fp = fp + term;
      work.x.residual[numx] = work.x.residual[numx] + term;
      work.y.residual[numy] = work.y.residual[numy] + term;
      // A point on an interior knot belongs half to each neighbouring interval.
      const double half = term * 0.5;
      if (numy != previousY) {
        work.y.residual[numy] = work.y.residual[numy] - half;
        work.y.residual[numy - 1] = work.y.residual[numy - 1] + half;
      }
      previousY = numy;
      if (numx != previousX) {
        work.x.residual[numx] = work.x.residual[numx] - half;
        work.x.residual[numx - 1] = work.x.residual[numx - 1] + half;
      }
    }
    previousX = numx;
  }
  return fp;
}

}  // namespace

double fitOnGrid(const GridData& data, const AxisKnots& tx, const AxisKnots& ty, double p,
                 std::span<double> c, GridFitWork& work) {
  const int my = static_cast<int>(data.y.size());
  const int nk1x = tx.n - tx.k - 1;
  const int nk1y = ty.n - ty.k - 1;
  if (!work.x.basisValid) prepareBasis(data.x, tx, work.x);
  if (!work.y.basisValid) prepareBasis(data.y, ty, work.y);
  if (p > 0.0) {
    if (!work.x.jumpsValid && tx.n != 2 * (tx.k + 1)) {
      derivativeJumps(tx.t, tx.n, tx.k, work.x.jumps);
      work.x.jumpsValid = true;
    }
    if (!work.y.jumpsValid && ty.n != 2 * (ty.k + 1)) {
      derivativeJumps(ty.t, ty.n, ty.k, work.y.jumps);
      work.y.jumpsValid = true;
    }
  }

  // Sweep in x: the data rows z(x[i], .) ride along into q.
  std::span<double> q = work.q;
  for (int i = 0; i < nk1x * my; ++i) q[i] = 0.0;
  const int bandX = reduceAxis(
      tx, work.x, p, work.right, my,
      [&](int it, std::span<double> right) {
        for (int j = 0; j < my; ++j) right[j] = data.z[it * my + j];
      },
      [&](int row, int j) -> double& { return q[row * my + j]; });

  // Sweep in y: the columns of q ride along into c.
  for (int i = 0; i < nk1x * nk1y; ++i) c[i] = 0.0;
  const int bandY = reduceAxis(
      ty, work.y, p, work.right, nk1x,
      [&](int it, std::span<double> right) {
        for (int j = 0; j < nk1x; ++j) right[j] = q[j * my + it];
      },
      [&](int row, int j) -> double& { return c[j * nk1y + row]; });

  // Solve (Ry) C (Rx)' = H: first Ry for every column, then Rx for every row.
  for (int i = 0; i < nk1x; ++i) {
    std::span<double> column = c.subspan(static_cast<size_t>(i) * nk1y, nk1y);
    solveUpperBanded(work.y.triangle, nk1y, bandY, column, column);
  }
  std::span<double> right = work.right;
  for (int j = 0; j < nk1y; ++j) {
    for (int i = 0; i < nk1x; ++i) right[i] = c[i * nk1y + j];
    solveUpperBanded(work.x.triangle, nk1x, bandX, right, right);
    for (int i = 0; i < nk1x; ++i) c[i * nk1y + j] = right[i];
  }
  return residuals(data, tx, ty, c, work);
}

}  // namespace arv::fitpack
