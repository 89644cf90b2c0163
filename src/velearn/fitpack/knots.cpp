// Knot insertion, the rational root step and the knot conditions of the least-squares fit.
#include "velearn/fitpack/knots.h"

namespace arv::fitpack {

bool addKnot(std::span<const double> x, int k, KnotSet& knots) {
  double largest = 0.0;
  int chosen = -1;
  int chosenPoints = 0;
  int chosenStart = 0;
  // start is the index of the data point on the left boundary of the interval.
  int start = 0;
  for (int j = 0; j < knots.intervals; ++j) {
    const int points = knots.interior[j];
    if (points != 0 && knots.residual[j] > largest) {
      largest = knots.residual[j];
      chosen = j;
      chosenPoints = points;
      chosenStart = start;
    }
    start += points + 1;
  }
  if (chosen < 0) return false;

  const int half = chosenPoints / 2 + 1;
  const int next = chosen + 1;
  for (int j = knots.intervals - 1; j >= next; --j) {
    knots.residual[j + 1] = knots.residual[j];
    knots.interior[j + 1] = knots.interior[j];
    knots.t[j + k + 1] = knots.t[j + k];
  }
  knots.interior[chosen] = half - 1;
  knots.interior[next] = chosenPoints - half;
  // The interval's residual is shared out in proportion to the data on each side.
  const double all = chosenPoints;
  knots.residual[chosen] = largest * static_cast<double>(knots.interior[chosen]) / all;
  knots.residual[next] = largest * static_cast<double>(knots.interior[next]) / all;
  knots.t[next + k] = x[chosenStart + half];
  ++knots.n;
  ++knots.intervals;
  return true;
}

double rationalRoot(double& p1, double& f1, double p2, double f2, double& p3, double& f3) {
  double p;
  if (p3 > 0.0) {
    const double h1 = f1 * (f2 - f3);
    const double h2 = f2 * (f3 - f1);
    const double h3 = f3 * (f1 - f2);
    p = -(p1 * p2 * h3 + p2 * p3 * h1 + p3 * p1 * h2) / (p1 * h1 + p2 * h2 + p3 * h3);
  } else {
    // Limit of the general formula as p3 grows without bound.
    p = (p1 * (f1 - f3) * f2 - p2 * (f2 - f3) * f1) / ((f1 - f2) * f3);
  }
  if (f2 < 0.0) {
    p3 = p2;
    f3 = f2;
  } else {
    p1 = p2;
    f1 = f2;
  }
  return p;
}

bool knotsSuitData(std::span<const double> x, std::span<const double> t, int n, int k) {
  const int m = static_cast<int>(x.size());
  const int k1 = k + 1;
  const int nk1 = n - k1;  // number of B-splines
  if (nk1 < k1 || nk1 > m) return false;
  for (int i = 0; i < k; ++i) {
    if (t[i] > t[i + 1]) return false;
    if (t[n - 1 - i] < t[n - 2 - i]) return false;
  }
  for (int i = k1; i <= nk1; ++i) {
    if (t[i] <= t[i - 1]) return false;
  }
  if (x[0] < t[k] || x[m - 1] > t[nk1]) return false;
  if (x[0] >= t[k1] || x[m - 1] <= t[nk1 - 1]) return false;
  // Schoenberg-Whitney: B-spline j needs its own data point strictly inside its support
  // (t[j], t[j+k+1]); the first and the last are served by x[0] and x[m-1] above.
  int i = 0;
  for (int j = 1; j < nk1 - 1; ++j) {
    do {
      ++i;
      if (i >= m - 1) return false;
    } while (x[i] <= t[j]);
    if (x[i] >= t[j + k1]) return false;
  }
  return true;
}

}  // namespace arv::fitpack
