// B-spline building blocks of the surface fit: basis values at a point and the jumps of the
// highest derivative at the interior knots.
#pragma once

#include <array>
#include <span>

#include "velearn/fitpack/band_matrix.h"

namespace arv::fitpack {

// The fit accepts degrees 1..5 in each direction.
inline constexpr int kMaxDegree = 5;

// Values of the k+1 B-splines of degree k that do not vanish at x, for the knot interval
// t[l] <= x < t[l+1] (0-based l, k <= l < t.size()-k-1): h[i] is B(l-k+i) at x.
void bsplineValues(std::span<const double> t, int k, double x, int l,
                   std::array<double, kMaxDegree + 1>& h);

// Row r of b (width k+2) receives the jumps of the k-th derivative of the B-splines
// B(r)..B(r+k+1) at interior knot t[k+1+r], scaled so that the rows stay of comparable
// size whatever the knot spacing. n is the number of knots; b needs n-2k-2 rows.
void derivativeJumps(std::span<const double> t, int n, int k, BandMatrix b);

}  // namespace arv::fitpack
