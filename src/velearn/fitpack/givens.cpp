// Givens rotations computed without overflow: the larger of the two magnitudes is factored out.
#include "velearn/fitpack/givens.h"

#include <cmath>

namespace arv::fitpack {

GivensRotation makeGivens(double pivot, double& diag) {
  const double magnitude = std::abs(pivot);
  double length;
  if (magnitude >= diag) {
    const double ratio = diag / pivot;
    length = magnitude * std::sqrt(1.0 + ratio * ratio);
  } else {
    const double ratio = pivot / diag;
    length = diag * std::sqrt(1.0 + ratio * ratio);
  }
  GivensRotation g{diag / length, pivot / length};
  diag = length;
  return g;
}

void rotate(const GivensRotation& g, double& a, double& b) {
  const double oldA = a;
  const double oldB = b;
  b = g.cos * oldB + g.sin * oldA;
  a = g.cos * oldA - g.sin * oldB;
}

}  // namespace arv::fitpack
