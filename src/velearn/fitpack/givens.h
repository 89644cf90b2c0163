// Givens plane rotations, the orthogonal steps that reduce the fit's observation matrices to
// upper triangular form one row at a time.
#pragma once

namespace arv::fitpack {

struct GivensRotation {
  double cos = 1.0;
  double sin = 0.0;
};

// The rotation that annihilates pivot against the diagonal element diag (diag >= 0); diag is
// replaced by the length of the pair.
GivensRotation makeGivens(double pivot, double& diag);

// Applies the rotation to the pair (a of the incoming row, b of the triangle row).
void rotate(const GivensRotation& g, double& a, double& b);

}  // namespace arv::fitpack
