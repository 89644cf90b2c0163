// The grid fit and the evaluation as whole routines: the extreme smoothing factors, the
// residual sum they report, least squares on given knots, and refused arguments.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "velearn/fitpack/bispev.h"
#include "velearn/fitpack/regrid.h"

namespace arv::fitpack {
namespace {

// A small uneven grid with its data and all the storage a fit of degree 3 needs.
struct GridFixture {
  std::vector<double> x = {0, 1, 2, 3, 5, 6, 8, 9, 10, 12, 13, 16};
  std::vector<double> y = {0, 1, 2, 4, 5, 7, 8, 9, 11};
  std::vector<double> z;
  int nxest = 16;  // x.size() + 4
  int nyest = 13;
  // The declaration order matters from here on: the knot room sizes these vectors, and spline
  // refers to tx, ty and c, which the tests read and edit directly.
  std::vector<double> tx = std::vector<double>(nxest);
  std::vector<double> ty = std::vector<double>(nyest);
  std::vector<double> c = std::vector<double>((nxest - 4) * (nyest - 4));
  std::vector<double> wrk = std::vector<double>(
      regridRealWork(static_cast<int>(x.size()), static_cast<int>(y.size()), 3, 3, nxest, nyest));
  std::vector<int> iwrk = std::vector<int>(
      regridIntWork(static_cast<int>(x.size()), static_cast<int>(y.size()), nxest, nyest));
  SplineStorage spline{tx, ty, c};

  template <class F>
  explicit GridFixture(F f) {
    for (double xi : x) {
      // x is the outer loop, so the value at (x[i], y[j]) sits at i * 9 + j. valuesAt returns the
      // same layout, which lets residualSum pair the two by index.
      for (double yj : y) z.push_back(f(xi, yj));
    }
  }
  // Built anew on each call, so a change a test makes to x or y reaches the next fit. The limits
  // equal the first and last grid coordinates.
  GridData data() const { return {x, y, z, 0.0, 16.0, 0.0, 11.0}; }
  int fit(double s, int iopt = 0) {
    return regrid(data(), {iopt, 3, 3, s, nxest, nyest}, spline, wrk, iwrk);
  }
  SplineView view() const {
    // Only the leading parts are in use after a fit. A cubic spline with nx knots has nx - 4
    // coefficients in that direction, so 16 and 13 knots give 12 * 9 = 108, and 8 and 8 give 16.
    return {std::span<const double>(tx).first(spline.nx),
            std::span<const double>(ty).first(spline.ny),
            std::span<const double>(c).first((spline.nx - 4) * (spline.ny - 4)), 3, 3};
  }
  std::vector<double> valuesAt(std::span<const double> px, std::span<const double> py) const {
    std::vector<double> out(px.size() * py.size());
    std::vector<double> w(
        bispevRealWork(static_cast<int>(px.size()), static_cast<int>(py.size()), 3, 3));
    std::vector<int> iw(px.size() + py.size());
    // EXPECT rather than ASSERT, because a fatal assertion returns without a value and so cannot
    // stand in a function that returns a vector.
    EXPECT_EQ(bispev(view(), px, py, out, w, iw), 0);
    return out;
  }
  // Evaluates the spline at the data points and sums the squared misses, which gives a figure for
  // fp that does not come from regrid itself.
  double residualSum() const {
    const std::vector<double> v = valuesAt(x, y);
    double sum = 0.0;
    for (size_t i = 0; i < z.size(); ++i) sum += (z[i] - v[i]) * (z[i] - v[i]);
    return sum;
  }
};

double wavy(double x, double y) {
  return 10.0 + std::sin(x / 2.0) * 3.0 + std::cos(y) * 2.0 + 0.05 * x * y;
}

TEST(FitpackRegrid, zeroFactorGivesTheInterpolatingSpline) {
  GridFixture g(wavy);
  EXPECT_EQ(g.fit(0.0), kIerInterpolating);
  // An interpolating cubic needs as many coefficients as data points, hence 12 + 4 and 9 + 4
  // knots.
  EXPECT_EQ(g.spline.nx, 16);
  EXPECT_EQ(g.spline.ny, 13);
  EXPECT_EQ(g.spline.fp, 0.0);
  EXPECT_LT(g.residualSum(), 1e-20);
}

TEST(FitpackRegrid, bicubicDataIsMetByThePolynomialForAnyPositiveFactor) {
  // No power of x or y exceeds 3, so a single polynomial piece holds this exactly. Such a piece
  // has just the boundary knots, 2 * (3 + 1) = 8 per direction.
  auto bicubic = [](double x, double y) {
    return 1.0 + 0.5 * x - 0.02 * x * x * x + 0.3 * y * y - 0.01 * x * y * y * y;
  };
  GridFixture g(bicubic);
  EXPECT_EQ(g.fit(0.5), kIerPolynomial);
  EXPECT_EQ(g.spline.nx, 8);
  EXPECT_EQ(g.spline.ny, 8);
  // These points lie between the grid lines, so the check covers the surface itself and not just
  // the data it was fitted to.
  const std::vector<double> px = {0.0, 0.7, 4.4, 15.9};
  const std::vector<double> py = {0.3, 6.1, 10.0};
  const std::vector<double> v = g.valuesAt(px, py);
  for (size_t i = 0; i < px.size(); ++i) {
    for (size_t j = 0; j < py.size(); ++j) {
      EXPECT_NEAR(v[i * py.size() + j], bicubic(px[i], py[j]), 1e-9);
    }
  }
}

TEST(FitpackRegrid, smoothingSplineReportsItsResidualSumWithinTheTolerance) {
  GridFixture g([](double x, double y) {
    return wavy(x, y) + 0.3 * std::sin(17.0 * x + 5.0 * y);  // wavy plus ripple
  });
  for (double s : {0.5, 2.0, 5.0}) {
    ASSERT_EQ(g.fit(s), 0) << s;
    // The search for the smoothing parameter stops near s, not on it: for s = 0.5 an fp from
    // 0.4995 to 0.5005 passes.
    EXPECT_LE(std::abs(g.spline.fp - s), 0.001 * s) << s;
    EXPECT_NEAR(g.residualSum(), g.spline.fp, 1e-9 * s) << s;
  }
}

TEST(FitpackRegrid, givenKnotsGiveTheLeastSquaresSplineOnThem) {
  GridFixture g(wavy);
  // With no interior knots the least-squares fit is the polynomial that iopt 0 reaches for
  // a factor too large to need knots.
  ASSERT_EQ(g.fit(1e6), kIerPolynomial);
  // A copy, since the next fit writes to the same storage. The 16 coefficients are (8 - 4) * (8 -
  // 4).
  const std::vector<double> polynomial(g.c.begin(), g.c.begin() + 16);
  const double polynomialFp = g.spline.fp;
  g.spline.nx = 8;
  g.spline.ny = 8;
  // With iopt -1 the knots decide the fit. The factor 0 does not ask for interpolation here, as
  // the polynomial result shows.
  EXPECT_EQ(g.fit(0.0, -1), kIerPolynomial);
  EXPECT_EQ(std::vector<double>(g.c.begin(), g.c.begin() + 16), polynomial);
  EXPECT_EQ(g.spline.fp, polynomialFp);

  // Interior knots 4, 9 in x and 5 in y: the residual is smaller and is what it claims.
  g.spline.nx = 10;
  // Interior knots start at index 4, after the four boundary knots. Two of them make nx = 8 + 2,
  // and the test sets no boundary knots itself.
  g.tx[4] = 4.0;
  g.tx[5] = 9.0;
  g.spline.ny = 9;
  g.ty[4] = 5.0;
  EXPECT_EQ(g.fit(0.0, -1), 0);
  EXPECT_LT(g.spline.fp, polynomialFp);
  EXPECT_NEAR(g.residualSum(), g.spline.fp, 1e-12);

  // Five interior knots between the data at 3 and 5 leave one B-spline without data;
  // with the fifth moved past 5 every B-spline has some again.
  for (int i = 0; i < 5; ++i) g.tx[4 + i] = 3.2 + 0.2 * i;
  // The knots 3.2, 3.4, 3.6, 3.8 and 4.0 fill indices 4 to 8. A cubic B-spline spans five
  // consecutive knots, so one lives entirely between 3.2 and 4.0, where x has no value.
  g.spline.nx = 13;
  EXPECT_EQ(g.fit(0.0, -1), kIerInvalid);
  g.tx[8] = 5.5;
  EXPECT_EQ(g.fit(0.0, -1), 0);
}

TEST(FitpackRegrid, invalidArgumentsAreRefused) {
  struct Case {
    const char* what;
    // Gets both the fixture and the request, so a case can spoil either the data or the arguments.
    void (*spoil)(GridFixture&, RegridRequest&);
  };
  // Several cases sit just past a limit: 7 is one below 2 * 3 + 2, interpolation in y needs 13
  // knots and gets 12, and both work arrays lose one element of their exact size.
  const Case cases[] = {
      {"degree 0", [](GridFixture&, RegridRequest& r) { r.kx = 0; }},
      {"degree 6", [](GridFixture&, RegridRequest& r) { r.ky = 6; }},
      {"continuing a previous fit", [](GridFixture&, RegridRequest& r) { r.iopt = 1; }},
      {"negative factor", [](GridFixture&, RegridRequest& r) { r.s = -1.0; }},
      {"knot room below 2k+2", [](GridFixture&, RegridRequest& r) { r.nxest = 7; }},
      {"interpolation without room",
       [](GridFixture&, RegridRequest& r) { r.s = 0.0, r.nyest = 12; }},
      {"x not rising", [](GridFixture& g, RegridRequest&) { g.x[3] = g.x[2]; }},
      {"y before yb", [](GridFixture& g, RegridRequest&) { g.y[0] = -0.5; }},
      {"real work space short", [](GridFixture& g, RegridRequest&) { g.wrk.pop_back(); }},
      {"integer work space short", [](GridFixture& g, RegridRequest&) { g.iwrk.pop_back(); }},
  };
  for (const Case& c : cases) {
    // A fresh fixture and a valid request per case keep one spoiled argument from hiding another.
    GridFixture g(wavy);
    RegridRequest request{0, 3, 3, 1.0, g.nxest, g.nyest};
    c.spoil(g, request);
    EXPECT_EQ(regrid(g.data(), request, g.spline, g.wrk, g.iwrk), kIerInvalid) << c.what;
  }
}

TEST(FitpackBispev, pointsBeyondTheKnotsTakeTheBoundaryValues) {
  GridFixture g(wavy);
  ASSERT_EQ(g.fit(1.0), 0);
  const std::vector<double> outside = {-5.0, 20.0};
  const std::vector<double> edges = {0.0, 16.0};
  const std::vector<double> py = {-1.0, 3.0, 30.0};
  const std::vector<double> pyEdges = {0.0, 3.0, 11.0};
  // Exact equality holds because an outside point is evaluated at the limit itself: -5 as 0, 20 as
  // 16, -1 as 0 and 30 as 11.
  EXPECT_EQ(g.valuesAt(outside, py), g.valuesAt(edges, pyEdges));
}

TEST(FitpackBispev, invalidArgumentsLeaveTheOutputAlone) {
  GridFixture g(wavy);
  ASSERT_EQ(g.fit(1.0), 0);
  const std::vector<double> px = {1.0, 2.0};
  const std::vector<double> falling = {2.0, 1.0};
  // The marker -7 would be overwritten by any stored result, so it shows that the arguments are
  // checked before evaluation starts.
  std::vector<double> out(4, -7.0);
  std::vector<double> w(bispevRealWork(2, 2, 3, 3));
  std::vector<int> iw(4);
  EXPECT_EQ(bispev(g.view(), falling, px, out, w, iw), kIerInvalid);
  EXPECT_EQ(bispev(g.view(), px, px, out, std::span<double>(w).first(w.size() - 1), iw),
            kIerInvalid);
  EXPECT_EQ(bispev(g.view(), px, px, out, w, std::span<int>(iw).first(3)), kIerInvalid);
  EXPECT_EQ(out, std::vector<double>(4, -7.0));
}

}  // namespace
}  // namespace arv::fitpack
