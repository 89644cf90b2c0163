// Smoothing of the learned VE table: a bicubic smoothing spline through every breakpoint of the
// table in use replaces the table by its values at the same breakpoints.
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace arv {

// The cells of a VE grid: row 0 and column 0 carry the axes, cell [i][j] (i = 1..35,
// j = 1..14) the value at RPM breakpoint i and MAP breakpoint j.
using VeGridCells = std::array<std::array<std::uint32_t, 15>, 36>;

// Our own error number, beside the published ones of the spline routines (1, 2, 3 and 10): the
// fit reported success (ier 0 or below) but is unusable — a value is not a finite number, or the
// residual sum of squares recomputed at the breakpoints exceeds the smoothing factor by more than
// the routine's tolerance. Noisy 35-row tables can drive the knot set to a numerically singular
// interpolating fit whose values are rounding noise; they must not reach the fuel table.
inline constexpr int kSmoothUnusable = 11;

// Relative tolerance of the fit on the smoothing factor, as the routine uses it.
inline constexpr double kSmoothTolerance = static_cast<double>(0.1e-02f);

// Whether a fit whose values give the residual sum of squares residual meets the smoothing
// factor s: at most s plus the routine's tolerance (taken on at least 1, so an interpolating
// fit with s = 0 is not failed for rounding noise).
bool smoothingResidualAcceptable(double residual, double s);

// Smooths rows 1..R and columns 1..14 of learnedVe (R = 35 with the extended RPM table, else
// 32) with the smoothing factor [SMOOTHFAC]; cells are VE counts 0..255. Returns 0 when the
// table has been replaced, or a positive error number when the fit or its evaluation failed
// or gave unusable values; learnedVe is then unchanged.
int smoothLearnedVe(VeGridCells& learnedVe, bool extendedRpmTable, int smoothFactor);

// Stores the spline values (tenths of VE counts, row by row, 14 per row) into rows 1..rows of
// learnedVe, rounded and limited to 0..255. Nothing is stored, and kSmoothUnusable returned,
// when any value is NaN or infinite; otherwise returns 0.
int storeSmoothedVe(std::span<const double> values, int rows, VeGridCells& learnedVe);

}  // namespace arv
