// Spline evaluation on a grid: the basis values of each x and each y are found once, then every
// value is the (kx+1) x (ky+1) sum of coefficients times basis products.
#include "velearn/fitpack/bispev.h"

#include <array>

#include "velearn/fitpack/bspline.h"
#include "velearn/fitpack/regrid.h"

namespace arv::fitpack {
namespace {

// Equal neighbours pass, so repeated grid points are accepted, and so is an empty span.
bool nonDecreasing(std::span<const double> v) {
  for (size_t i = 1; i < v.size(); ++i) {
    if (v[i] < v[i - 1]) return false;
  }
  return true;
}

// Basis values (rows of k+1) and first coefficient index of every point.
void basisAt(std::span<const double> t, int k, std::span<const double> points,
             std::span<double> values, std::span<int> first) {
  const int n = static_cast<int>(t.size());
  const int k1 = k + 1;
  // Start of the last knot interval: with n = 10 and k = 3 it is 5, so te is t[6].
  const int last = n - k1 - 1;
  const double tb = t[k];
  const double te = t[n - k1];
  // l carries over from one point to the next and only moves up, so the points must not decrease;
  // bispev checks this beforehand.
  int l = k;
  std::array<double, kMaxDegree + 1> h{};
  for (size_t i = 0; i < points.size(); ++i) {
    double arg = points[i];
    // Clamping gives outside points the boundary value. An argument equal to te stays in interval
    // last, because the search below stops there.
    if (arg < tb) arg = tb;
    if (arg > te) arg = te;
    while (arg >= t[l + 1] && l != last) ++l;
    bsplineValues(t, k, arg, l, h);
    // With l = 5 and k = 3, the four nonzero B-splines belong to coefficients 2..5.
    first[i] = l - k;
    for (int j = 0; j < k1; ++j) values[i * k1 + j] = h[j];
  }
}

}  // namespace

int bispev(const SplineView& spline, std::span<const double> x, std::span<const double> y,
           std::span<double> z, std::span<double> wrk, std::span<int> iwrk) {
  const int kx = spline.kx;
  const int ky = spline.ky;
  const int mx = static_cast<int>(x.size());
  const int my = static_cast<int>(y.size());
  const int nx = static_cast<int>(spline.tx.size());
  const int ny = static_cast<int>(spline.ty.size());
  if (kx <= 0 || kx > kMaxDegree || ky <= 0 || ky > kMaxDegree) return kIerInvalid;
  // Fewer knots would leave no interval between t[k] and t[n-k-1].
  if (nx < 2 * (kx + 1) || ny < 2 * (ky + 1)) return kIerInvalid;
  const int nky1 = ny - ky - 1;
  if (static_cast<long>(spline.c.size()) < static_cast<long>(nx - kx - 1) * nky1) {
    return kIerInvalid;
  }
  if (static_cast<long>(wrk.size()) < bispevRealWork(mx, my, kx, ky)) return kIerInvalid;
  if (static_cast<long>(iwrk.size()) < bispevIntWork(mx, my)) return kIerInvalid;
  if (mx < 1 || my < 1 || static_cast<long>(z.size()) < static_cast<long>(mx) * my) {
    return kIerInvalid;
  }
  if (!nonDecreasing(x) || !nonDecreasing(y)) return kIerInvalid;

  const int kx1 = kx + 1;
  const int ky1 = ky + 1;
  // The x values come first in wrk, then the y values: mx = 2, my = 3 and cubic degrees take 8 +
  // 12 doubles.
  const auto xValues = static_cast<size_t>(mx) * kx1;
  std::span<double> wx = wrk.first(xValues);
  std::span<double> wy = wrk.subspan(xValues, static_cast<size_t>(my) * ky1);
  std::span<int> lx = iwrk.first(mx);
  std::span<int> ly = iwrk.subspan(mx, my);
  basisAt(spline.tx, kx, x, wx, lx);
  basisAt(spline.ty, ky, y, wy, ly);

  for (int i = 0; i < mx; ++i) {
    // Coefficients are stored by x row: with nky1 = 6, lx = 2 and ly = 1 the sum starts at c[13],
    // and the next row at c[19].
    const int rowStart = lx[i] * nky1;
    for (int j = 0; j < my; ++j) {
      int first = rowStart + ly[j];
      double sum = 0.0;
      for (int a = 0; a < kx1; ++a) {
        const double hx = wx[i * kx1 + a];
        for (int b = 0; b < ky1; ++b) sum = sum + spline.c[first + b] * hx * wy[j * ky1 + b];
        first += nky1;
      }
      z[i * my + j] = sum;
    }
  }
  return 0;
}

}  // namespace arv::fitpack
