// Solution of an upper triangular banded system, the last step of every least-squares fit.
#pragma once

#include <span>

#include "velearn/fitpack/band_matrix.h"

namespace arv::fitpack {

// Solves a c = z for the n x n upper triangular matrix a of bandwidth k (row i holds
// a(i,i)..a(i,i+k-1)). z and c may be the same array.
void solveUpperBanded(BandMatrix a, int n, int k, std::span<const double> z, std::span<double> c);

}  // namespace arv::fitpack
