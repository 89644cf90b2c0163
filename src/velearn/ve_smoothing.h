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

// Returned when the fit reports no error but gives a value that is not a finite number; the
// published error numbers of the spline routines are 1, 2, 3 and 10.
inline constexpr int kSmoothNotFinite = 11;

// Smooths rows 1..R and columns 1..14 of learnedVe (R = 35 with the extended RPM table, else
// 32) with the smoothing factor [SMOOTHFAC]; cells are VE counts 0..255. Returns 0 when the
// table has been replaced, or a positive error number when the fit or its evaluation failed
// or gave unusable values; learnedVe is then unchanged.
int SmoothLearnedVe(VeGridCells& learnedVe, bool extendedRpmTable, int smoothFactor);

// Stores the spline values (tenths of VE counts, row by row, 14 per row) into rows 1..rows of
// learnedVe, rounded and limited to 0..255. Nothing is stored, and kSmoothNotFinite returned,
// when any value is NaN or infinite; otherwise returns 0.
int storeSmoothedVe(std::span<const double> values, int rows, VeGridCells& learnedVe);

}  // namespace arv
