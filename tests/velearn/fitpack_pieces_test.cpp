// The building blocks of the spline fit, each against a property that a wrong index or sign
// would break: basis values, derivative jumps, rotations, back-substitution, knot placement,
// the rational root step and the knot conditions.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "velearn/fitpack/back_substitution.h"
#include "velearn/fitpack/bspline.h"
#include "velearn/fitpack/givens.h"
#include "velearn/fitpack/knots.h"

namespace arv::fitpack {
namespace {

// Knots of degree k on 0..10 with uneven interior knots and (k+1)-fold boundary knots.
std::vector<double> clampedKnots(int k) {
  std::vector<double> t(k + 1, 0.0);
  for (double v : {0.5, 1.0, 2.5, 3.0, 6.0, 6.5, 9.0}) t.push_back(v);
  t.insert(t.end(), k + 1, 10.0);
  return t;
}

int intervalOf(const std::vector<double>& t, int k, double x) {
  int l = k;
  while (x >= t[l + 1] && l + 1 < static_cast<int>(t.size()) - k - 1) ++l;
  return l;
}

TEST(FitpackBasis, valuesAreNonNegativeAndSumToOneEverywhere) {
  for (int k = 1; k <= kMaxDegree; ++k) {
    const std::vector<double> t = clampedKnots(k);
    for (double x = 0.0; x <= 10.0; x += 0.125) {  // hits every knot exactly
      std::array<double, kMaxDegree + 1> h{};
      bsplineValues(t, k, x, intervalOf(t, k, x), h);
      double sum = 0.0;
      for (int i = 0; i <= k; ++i) {
        EXPECT_GE(h[i], 0.0) << "degree " << k << " x " << x;
        sum += h[i];
      }
      EXPECT_NEAR(sum, 1.0, 1e-14) << "degree " << k << " x " << x;
    }
  }
}

TEST(FitpackBasis, valuesMatchTheClosedFormsOfLinearAndUniformCubicSplines) {
  const std::vector<double> t1 = clampedKnots(1);
  std::array<double, kMaxDegree + 1> h{};
  bsplineValues(t1, 1, 4.5, intervalOf(t1, 1, 4.5), h);  // between knots 3 and 6
  EXPECT_DOUBLE_EQ(h[0], 0.5);
  EXPECT_DOUBLE_EQ(h[1], 0.5);

  const std::vector<double> uniform = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  bsplineValues(uniform, 3, 4.0, 4, h);  // at a knot: 1/6, 4/6, 1/6, 0
  EXPECT_DOUBLE_EQ(h[0], 1.0 / 6.0);
  EXPECT_DOUBLE_EQ(h[1], 4.0 / 6.0);
  EXPECT_DOUBLE_EQ(h[2], 1.0 / 6.0);
  EXPECT_DOUBLE_EQ(h[3], 0.0);
  bsplineValues(uniform, 3, 4.5, 4, h);  // mid-interval: 1/48, 23/48, 23/48, 1/48
  EXPECT_DOUBLE_EQ(h[0], 1.0 / 48.0);
  EXPECT_DOUBLE_EQ(h[1], 23.0 / 48.0);
  EXPECT_DOUBLE_EQ(h[2], 23.0 / 48.0);
  EXPECT_DOUBLE_EQ(h[3], 1.0 / 48.0);
}

TEST(FitpackBasis, derivativeJumpsVanishForPolynomialsOnly) {
  constexpr int k = 3;
  const std::vector<double> t = clampedKnots(k);
  const int n = static_cast<int>(t.size());
  const int rows = n - 2 * k - 2;
  std::vector<double> cells(rows * (k + 2));
  derivativeJumps(t, n, k, BandMatrix{cells, k + 2});
  // B-spline coefficients of 1 are all ones, those of x the knot averages.
  auto greville = [&](int j) { return (t[j + 1] + t[j + 2] + t[j + 3]) / 3.0; };
  for (int r = 0; r < rows; ++r) {
    double constant = 0.0;
    double linear = 0.0;
    for (int j = 0; j < k + 2; ++j) {
      const double b = cells[r * (k + 2) + j];
      EXPECT_NE(b, 0.0) << "knot " << r;
      constant += b;
      linear += b * greville(r + j);
    }
    EXPECT_NEAR(constant, 0.0, 1e-9) << "knot " << r;
    EXPECT_NEAR(linear, 0.0, 1e-9) << "knot " << r;
  }
}

TEST(FitpackGivens, rotationAnnihilatesThePivotAndKeepsLengths) {
  struct Case {
    double pivot;
    double diag;
  };
  for (const Case c : {Case{3.0, 4.0}, Case{4.0, 3.0}, Case{-2.5, 0.5}, Case{1e-300, 1.0},
                       Case{2.0, 0.0}, Case{1e200, 1e200}}) {
    double diag = c.diag;
    const GivensRotation g = makeGivens(c.pivot, diag);
    EXPECT_NEAR(g.cos * g.cos + g.sin * g.sin, 1.0, 1e-15);
    EXPECT_NEAR(diag, std::hypot(c.pivot, c.diag), 1e-15 * diag);
    double a = c.pivot;
    double b = c.diag;
    rotate(g, a, b);
    EXPECT_NEAR(a, 0.0, 1e-15 * diag);
    EXPECT_NEAR(b, diag, 1e-15 * diag);
    // Any other pair is turned by the same angle, so its length stays.
    double u = 1.5;
    double v = -0.25;
    rotate(g, u, v);
    EXPECT_NEAR(std::hypot(u, v), std::hypot(1.5, -0.25), 1e-15);
  }
}

TEST(FitpackBackSubstitution, recoversTheSolutionOfABandedTriangle) {
  constexpr int n = 9;
  for (int k : {1, 3, 5}) {
    std::vector<double> cells(n * k);
    BandMatrix a{cells, k};
    for (int i = 0; i < n; ++i) {
      for (int l = 0; l < k; ++l) a(i, l) = (l == 0) ? 2.0 + i : 0.5 - 0.25 * l + 0.1 * i;
    }
    std::vector<double> c(n);
    for (int i = 0; i < n; ++i) c[i] = std::sin(1.0 + i);
    std::vector<double> z(n, 0.0);
    for (int i = 0; i < n; ++i) {
      for (int l = 0; l < k && i + l < n; ++l) z[i] += a(i, l) * c[i + l];
    }
    std::vector<double> solved(n);
    solveUpperBanded(a, n, k, z, solved);
    solveUpperBanded(a, n, k, z, z);  // in place, as the fit uses it
    for (int i = 0; i < n; ++i) {
      EXPECT_NEAR(solved[i], c[i], 1e-14) << "band " << k << " row " << i;
      EXPECT_EQ(z[i], solved[i]);
    }
  }
}

TEST(FitpackKnots, newKnotGoesToTheMiddleDataPointOfTheWorstIntervalWithData) {
  constexpr int k = 3;
  const std::vector<double> x = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  // Knots 0 (x4), 3, 4, 12 (x4): intervals [0,3] with 2 inner points, [3,4] with none,
  // [4,12] with 7.
  std::vector<double> t(16, 0.0);
  const double initial[] = {0, 0, 0, 0, 3, 4, 12, 12, 12, 12};
  for (int i = 0; i < 10; ++i) t[i] = initial[i];
  std::vector<double> residual = {1.0, 9.0, 4.9, 0, 0, 0};
  std::vector<int> interior = {2, 0, 7, 0, 0, 0};
  KnotSet knots{t, 10, residual, interior, 3};
  // The empty middle interval has the largest residual but cannot take a knot.
  ASSERT_TRUE(addKnot(x, k, knots));
  EXPECT_EQ(knots.n, 11);
  EXPECT_EQ(knots.intervals, 4);
  const double after[] = {0, 0, 0, 0, 3, 4, 8, 12};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(t[i], after[i]) << i;
  EXPECT_EQ(interior[2], 3);
  EXPECT_EQ(interior[3], 3);
  EXPECT_DOUBLE_EQ(residual[2], 4.9 * 3 / 7);
  EXPECT_DOUBLE_EQ(residual[3], 4.9 * 3 / 7);
  EXPECT_EQ(residual[1], 9.0);

  std::vector<double> noResidual = {0.0, 5.0, 0.0, 0, 0, 0};
  KnotSet stuck{t, 11, noResidual, interior, 4};
  stuck.residual[3] = 0.0;
  EXPECT_FALSE(addKnot(x, k, stuck));
  EXPECT_EQ(stuck.n, 11);
}

TEST(FitpackKnots, rationalStepHitsTheRootOfARationalFunctionAndKeepsTheBracket) {
  // f(p) = (u p + v) / (p + w) has its root at -v/u = 2.
  const double u = -3.0, v = 6.0, w = 0.5;
  auto f = [&](double p) { return (u * p + v) / (p + w); };
  double p1 = 0.5, f1 = f(0.5), p3 = 8.0, f3 = f(8.0);
  EXPECT_NEAR(rationalRoot(p1, f1, 1.0, f(1.0), p3, f3), 2.0, 1e-12);
  EXPECT_EQ(p1, 1.0);  // f(1) > 0 replaced the lower end
  EXPECT_EQ(p3, 8.0);
  p1 = 0.5, f1 = f(0.5), p3 = 8.0, f3 = f(8.0);
  EXPECT_NEAR(rationalRoot(p1, f1, 4.0, f(4.0), p3, f3), 2.0, 1e-12);
  EXPECT_EQ(p3, 4.0);
  EXPECT_EQ(p1, 0.5);
  // With p3 standing for infinity, f3 is the limit u.
  p1 = 0.5, f1 = f(0.5), p3 = -1.0, f3 = u;
  EXPECT_NEAR(rationalRoot(p1, f1, 1.0, f(1.0), p3, f3), 2.0, 1e-12);
}

TEST(FitpackKnots, knotConditionsRejectKnotsTheDataCannotCarry) {
  constexpr int k = 3;
  const std::vector<double> x = {0, 1, 2, 3, 4, 5, 6, 7, 8};
  auto knots = [](std::vector<double> interior) {
    std::vector<double> t(k + 1, 0.0);
    t.insert(t.end(), interior.begin(), interior.end());
    t.insert(t.end(), k + 1, 8.0);
    return t;
  };
  auto suits = [&](const std::vector<double>& t) {
    return knotsSuitData(x, t, static_cast<int>(t.size()), k);
  };
  EXPECT_TRUE(suits(knots({})));
  EXPECT_TRUE(suits(knots({2.5, 4.0, 5.5})));
  EXPECT_TRUE(suits(knots({2, 3, 4, 5, 6})));        // as many B-splines as data points
  EXPECT_FALSE(suits(knots({1, 2, 3, 4, 5, 6})));    // more B-splines than data points
  EXPECT_FALSE(suits(knots({4.0, 3.0})));            // interior knots not rising
  EXPECT_FALSE(suits(knots({3.0, 3.0})));            // repeated interior knot
  EXPECT_FALSE(suits(knots({6.2, 6.4, 6.6, 6.8})));  // no data for the B-splines between them
  std::vector<double> narrow = knots({});
  narrow.back() = narrow[narrow.size() - 2] = narrow[narrow.size() - 3] =
      narrow[narrow.size() - 4] = 7.5;
  EXPECT_FALSE(suits(narrow));  // data beyond the last knot
}

}  // namespace
}  // namespace arv::fitpack
