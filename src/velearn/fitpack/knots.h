// Knot management of the smoothing fit: where the next knot goes, the rational step of the
// smoothing-parameter search, and the conditions a given set of knots must meet.
#pragma once

#include <span>

namespace arv::fitpack {

// The knots of one direction of the fit while knots are being added.
struct KnotSet {
  std::span<double> t;         // knots t[0..n-1]; capacity t.size()
  int n = 0;                   // knots in use
  std::span<double> residual;  // per knot interval: sum of squared residuals of its data
  std::span<int> interior;     // per knot interval: data points strictly inside it
  int intervals = 0;           // knot intervals between the boundary knots
};

// Puts a new knot at the middle data point of the interval with the largest residual sum
// among those that hold interior data points, splitting that interval's counts. x are the
// data abscissae, k the degree. Returns false, with nothing changed, when no interval holds
// both interior data and a positive residual sum.
bool addKnot(std::span<const double> x, int k, KnotSet& knots);

// One step of the root search for f(p) = 0 by the rational function r(p) = (u p + v)/(p + w)
// through (p1,f1), (p2,f2), (p3,f3); p3 < 0 stands for p3 = infinity. Returns the new p and
// replaces (p1,f1) or (p3,f3) by (p2,f2) so that f1 > 0 and f3 < 0 keep bracketing the root.
double rationalRoot(double& p1, double& f1, double p2, double f2, double& p3, double& f3);

// True when the n knots t of degree k suit the data x for a least-squares fit: the boundary
// knots are ordered, the interior knots rise strictly, the data lie within t[k]..t[n-k-1],
// and the Schoenberg-Whitney conditions hold for some subset of the data.
bool knotsSuitData(std::span<const double> x, std::span<const double> t, int n, int k);

}  // namespace arv::fitpack
