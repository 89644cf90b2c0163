// The knot search and the smoothing-parameter search of the grid fit, with the argument checks
// and the division of the caller's work space.
#include "velearn/fitpack/regrid.h"

#include <climits>
#include <cmath>
#include <optional>

#include "velearn/fitpack/bspline.h"
#include "velearn/fitpack/knots.h"

namespace arv::fitpack {
namespace {

// The published routine writes these as single-precision literals; their float values are
// what the results depend on.
const double kTolerance = static_cast<double>(0.1e-02f);
const double kCon1 = static_cast<double>(0.1f);
const double kCon9 = static_cast<double>(0.9f);
const double kCon4 = static_cast<double>(0.4e-01f);
constexpr int kMaxIterations = 20;

bool strictlyIncreasing(std::span<const double> v) {
  for (size_t i = 1; i < v.size(); ++i) {
    if (v[i - 1] >= v[i]) return false;
  }
  return true;
}

bool validArguments(const GridData& d, const RegridRequest& r, const SplineStorage& sp,
                    std::span<double> wrk, std::span<int> iwrk) {
  const int mx = static_cast<int>(d.x.size());
  const int my = static_cast<int>(d.y.size());
  if (r.kx <= 0 || r.kx > kMaxDegree || r.ky <= 0 || r.ky > kMaxDegree) return false;
  if (r.iopt != 0 && r.iopt != -1) return false;
  const int kx1 = r.kx + 1;
  const int ky1 = r.ky + 1;
  if (mx < kx1 || r.nxest < 2 * kx1) return false;
  if (my < ky1 || r.nyest < 2 * ky1) return false;
  if (static_cast<long>(d.z.size()) < static_cast<long>(mx) * my) return false;
  if (static_cast<int>(sp.tx.size()) < r.nxest || static_cast<int>(sp.ty.size()) < r.nyest) {
    return false;
  }
  if (static_cast<long>(sp.c.size()) < static_cast<long>(r.nxest - kx1) * (r.nyest - ky1)) {
    return false;
  }
  if (static_cast<long>(wrk.size()) < regridRealWork(mx, my, r.kx, r.ky, r.nxest, r.nyest) ||
      static_cast<long>(iwrk.size()) < regridIntWork(mx, my, r.nxest, r.nyest)) {
    return false;
  }
  if (d.xb > d.x[0] || d.xe < d.x[mx - 1] || !strictlyIncreasing(d.x)) return false;
  if (d.yb > d.y[0] || d.ye < d.y[my - 1] || !strictlyIncreasing(d.y)) return false;
  if (r.iopt == 0) {
    if (r.s < 0.0) return false;
    if (r.s == 0.0 && (r.nxest < mx + kx1 || r.nyest < my + ky1)) return false;
  }
  return true;
}

void setBoundaryKnots(std::span<double> t, int n, int k, double b, double e) {
  for (int j = 0; j <= k; ++j) {
    t[j] = b;
    t[n - 1 - j] = e;
  }
}

// Interior knots of the interpolating spline: at the data points for odd degree, between
// them for even degree, leaving out the k/2 + 1 points at either end.
void setInterpolationKnots(std::span<const double> x, int k, std::span<double> t) {
  const int count = static_cast<int>(x.size()) - (k + 1);
  const int offset = k / 2 + 1;
  for (int l = 0; l < count; ++l) {
    const int j = offset + l;
    t[k + 1 + l] = (k % 2 == 1) ? x[j] : (x[j] + x[j - 1]) * 0.5;
  }
}

// Conversion of a knot estimate to an integer as the x86-64 conversion instruction does it
// (out of range and NaN give INT_MIN), so that huge estimates are treated as the reference
// build of the published routine treats them.
int truncateCount(double v) {
  if (!(v > static_cast<double>(INT_MIN) - 1.0 && v < static_cast<double>(INT_MAX) + 1.0)) {
    return INT_MIN;
  }
  return static_cast<int>(v);
}

// One direction of the knot search.
struct Direction {
  std::span<const double> data;
  KnotSet knots;
  AxisWork* work = nullptr;
  int k = 0;
  int nmin = 0;            // knots of the polynomial
  int nmax = 0;            // knots of the interpolating spline
  int nlimit = 0;          // knots that may be placed
  int plus = 0;            // knots added in this direction the last time
  double reduction = 0.0;  // fall of fp that those knots brought

  AxisKnots axis() const { return AxisKnots{knots.t, knots.n, k}; }
  bool full() const { return knots.n == nlimit; }

  // How many knots to add next: about as many as the last fall of fp suggests, at most twice
  // the last number and at least half of it.
  int knotsWanted(double excess, double acc) const {
    if (knots.n == nmin) return 1;
    int estimate = plus * 2;
    if (reduction > acc) estimate = truncateCount(static_cast<double>(plus) * excess / reduction);
    return std::min(plus * 2, std::max({estimate, plus / 2, 1}));
  }

  void add(int count) {
    plus = count;
    work->basisValid = false;
    for (int l = 0; l < count && !full(); ++l) {
      // A direction in which no interval can take a knot counts as full from now on.
      if (!addKnot(data, k, knots)) nlimit = knots.n;
    }
  }
};

struct Search {
  const GridData& data;
  SplineStorage& spline;
  GridFitWork& work;
  Direction& x;
  Direction& y;
  double s = 0.0;
  double fp0 = 0.0;  // fp of the least-squares polynomial

  double fit(double p) { return fitOnGrid(data, x.axis(), y.axis(), p, spline.c, work); }
};

enum class KnotOutcome { kDone, kSmooth };

// Whether the least-squares spline just fitted (its fp - s in FPMS) ends the first stage: kDone
// when it (or an error in IER) is the answer, kSmooth when it is below s; nothing when more
// knots are wanted.
std::optional<KnotOutcome> trialOutcome(Search& search, int iopt, double acc, int& ier,
                                        double fpms) {
  if (iopt < 0 || std::abs(fpms) < acc) return KnotOutcome::kDone;
  if (fpms < 0.0) return KnotOutcome::kSmooth;
  if (search.x.knots.n == search.x.nmax && search.y.knots.n == search.y.nmax) {
    ier = kIerInterpolating;
    search.spline.fp = 0.0;
    return KnotOutcome::kDone;
  }
  if (search.x.full() && search.y.full()) {
    ier = kIerStorage;
    return KnotOutcome::kDone;
  }
  return std::nullopt;
}

// The direction that asks for fewer knots gets them; on a tie, the other one than last
// (LAST_DIRECTION: -1 x, 1 y, 0 none yet; set to the one chosen).
void addKnots(Direction& x, Direction& y, double fpms, double acc, int& lastDirection) {
  const int wantX = x.knotsWanted(fpms, acc);
  const int wantY = y.knotsWanted(fpms, acc);
  const bool preferX = wantX < wantY || (wantX == wantY && lastDirection >= 0);
  const bool addInX = preferX ? !x.full() : y.full();
  if (addInX) {
    lastDirection = -1;
    x.add(wantX);
  } else {
    lastDirection = 1;
    y.add(wantY);
  }
}

// First stage: least-squares splines on growing sets of knots until fp <= s. Returns kDone
// when that spline (or an error) is the answer, kSmooth when the smoothing search must follow.
KnotOutcome findKnots(Search& search, int iopt, double acc, int& ier, double& fpms) {
  Direction& x = search.x;
  Direction& y = search.y;
  int lastDirection = 0;  // -1 x, 1 y
  double fpold = 0.0;
  const int trials = static_cast<int>(search.data.x.size() + search.data.y.size());
  for (int trial = 0; trial < trials; ++trial) {
    if (x.knots.n == x.nmin && y.knots.n == y.nmin) ier = kIerPolynomial;
    x.knots.intervals = x.knots.n - x.nmin + 1;
    y.knots.intervals = y.knots.n - y.nmin + 1;
    setBoundaryKnots(x.knots.t, x.knots.n, x.k, search.data.xb, search.data.xe);
    setBoundaryKnots(y.knots.t, y.knots.n, y.k, search.data.yb, search.data.ye);
    const double fp = search.fit(-1.0);
    search.spline.fp = fp;
    if (ier == kIerPolynomial) search.fp0 = fp;
    if (iopt >= 0) fpms = fp - search.s;
    if (const std::optional<KnotOutcome> outcome = trialOutcome(search, iopt, acc, ier, fpms)) {
      return *outcome;
    }
    ier = 0;
    if (lastDirection < 0) x.reduction = fpold - fp;
    if (lastDirection > 0) y.reduction = fpold - fp;
    fpold = fp;
    addKnots(x, y, fpms, acc, lastDirection);
  }
  return KnotOutcome::kSmooth;
}

// The bracket of the smoothing search: fp(p1) - s = f1 > 0 and fp(p3) - s = f3 < 0, p3 < 0
// standing for infinity. LOW and HIGH are set once a step has shown fp falling clearly below f1
// (above f3) with the sign of that end: from then on that end is only moved by the rational step.
struct SmoothingBracket {
  double p1 = 0.0;
  double f1 = 0.0;
  double p3 = -1.0;
  double f3 = 0.0;
  bool low = false;
  bool high = false;

  // Moves an end to P2 (with F2 = fp(P2) - s) while fp there hardly differs from that end's,
  // and sets P to the next p to try; false when neither end moved.
  bool moveEnd(double p2, double f2, double acc, double& p) {
    if (!high) {
      if (f2 - f3 <= acc) {
        // p is too large: fp hardly differs from the least-squares spline.
        p3 = p2;
        f3 = f2;
        p = p * kCon4;
        if (p <= p1) p = p1 * kCon9 + p2 * kCon1;
        return true;
      }
      if (f2 < 0.0) high = true;
    }
    if (!low) {
      if (f1 - f2 <= acc) {
        // p is too small: fp hardly differs from the polynomial.
        p1 = p2;
        f1 = f2;
        p = p / kCon4;
        if (p3 >= 0.0 && p >= p3) p = p2 * kCon1 + p3 * kCon9;
        return true;
      }
      if (f2 > 0.0) low = true;
    }
    return false;
  }
};

// Second stage: the smoothing parameter p with fp(p) = s, found by rational interpolation of
// fp(p) between a p with fp > s and one with fp < s (p = infinity at first).
int findSmoothing(Search& search, double acc, double fpms) {
  SmoothingBracket b;
  b.f1 = search.fp0 - search.s;
  b.f3 = fpms;
  double p = 1.0;
  for (int iter = 1; iter <= kMaxIterations; ++iter) {
    search.spline.fp = search.fit(p);
    const double f2 = search.spline.fp - search.s;
    if (std::abs(f2) < acc) return 0;
    if (iter == kMaxIterations) return kIerIterations;
    const double p2 = p;
    if (b.moveEnd(p2, f2, acc, p)) continue;
    // fp(p) decreases strictly; anything else means s cannot be reached reliably.
    if (f2 >= b.f1 || f2 <= b.f3) return kIerNoRoot;
    p = rationalRoot(b.p1, b.f1, p2, f2, b.p3, b.f3);
  }
  return kIerIterations;
}

// The caller's work space, divided as the published routine divides it.
struct Carved {
  GridFitWork fit;
  KnotSet x;
  KnotSet y;
};

Carved carve(const GridData& d, const RegridRequest& r, SplineStorage& sp, std::span<double> wrk,
             std::span<int> iwrk) {
  const size_t mx = d.x.size();
  const size_t my = d.y.size();
  const size_t nxest = r.nxest;
  const size_t nyest = r.nyest;
  const size_t kx1 = r.kx + 1;
  const size_t ky1 = r.ky + 1;
  size_t at = 4;
  auto take = [&](size_t count) {
    std::span<double> part = wrk.subspan(at, count);
    at += count;
    return part;
  };
  size_t iat = 3;
  auto takeInt = [&](size_t count) {
    std::span<int> part = iwrk.subspan(iat, count);
    iat += count;
    return part;
  };
  Carved c;
  c.x.residual = take(nxest);
  c.y.residual = take(nyest);
  c.fit.x.residual = c.x.residual;
  c.fit.y.residual = c.y.residual;
  c.fit.x.basis = take(mx * kx1);
  c.fit.y.basis = take(my * ky1);
  c.fit.right = take(std::max(nxest, my));
  c.fit.q = take(nxest * my);
  c.fit.x.triangle = BandMatrix{take(nxest * (kx1 + 1)), static_cast<int>(kx1 + 1)};
  c.fit.x.jumps = BandMatrix{take(nxest * (kx1 + 1)), static_cast<int>(kx1 + 1)};
  c.fit.y.triangle = BandMatrix{take(nyest * (ky1 + 1)), static_cast<int>(ky1 + 1)};
  c.fit.y.jumps = BandMatrix{take(nyest * (ky1 + 1)), static_cast<int>(ky1 + 1)};
  c.fit.x.interval = takeInt(mx);
  c.fit.y.interval = takeInt(my);
  c.x.interior = takeInt(nxest);
  c.y.interior = takeInt(nyest);
  c.x.t = sp.tx.first(nxest);
  c.y.t = sp.ty.first(nyest);
  return c;
}

}  // namespace

int regrid(const GridData& data, const RegridRequest& request, SplineStorage& spline,
           std::span<double> wrk, std::span<int> iwrk) {
  if (!validArguments(data, request, spline, wrk, iwrk)) return kIerInvalid;
  const int mx = static_cast<int>(data.x.size());
  const int my = static_cast<int>(data.y.size());
  Carved carved = carve(data, request, spline, wrk, iwrk);
  Direction x{data.x, carved.x, &carved.fit.x, request.kx};
  Direction y{data.y, carved.y, &carved.fit.y, request.ky};
  x.nmin = 2 * (request.kx + 1);
  y.nmin = 2 * (request.ky + 1);
  x.nmax = mx + request.kx + 1;
  y.nmax = my + request.ky + 1;
  x.nlimit = std::min(x.nmax, request.nxest);
  y.nlimit = std::min(y.nmax, request.nyest);

  if (request.iopt < 0) {
    const int nx = spline.nx;
    const int ny = spline.ny;
    if (nx < x.nmin || nx > request.nxest || ny < y.nmin || ny > request.nyest) {
      return kIerInvalid;
    }
    setBoundaryKnots(spline.tx, nx, request.kx, data.xb, data.xe);
    setBoundaryKnots(spline.ty, ny, request.ky, data.yb, data.ye);
    if (!knotsSuitData(data.x, spline.tx, nx, request.kx) ||
        !knotsSuitData(data.y, spline.ty, ny, request.ky)) {
      return kIerInvalid;
    }
    x.knots.n = nx;
    y.knots.n = ny;
  } else if (request.s > 0.0) {
    x.knots.n = x.nmin;
    y.knots.n = y.nmin;
    x.knots.interior[0] = mx - 2;
    y.knots.interior[0] = my - 2;
  } else {
    x.knots.n = x.nmax;
    y.knots.n = y.nmax;
    setInterpolationKnots(data.x, request.kx, spline.tx);
    setInterpolationKnots(data.y, request.ky, spline.ty);
  }

  Search search{data, spline, carved.fit, x, y, request.s};
  const double acc = kTolerance * request.s;
  int ier = 0;
  double fpms = 0.0;
  if (findKnots(search, request.iopt, acc, ier, fpms) == KnotOutcome::kSmooth &&
      ier != kIerPolynomial) {
    ier = findSmoothing(search, acc, fpms);
  }
  spline.nx = x.knots.n;
  spline.ny = y.knots.n;
  return ier;
}

}  // namespace arv::fitpack
