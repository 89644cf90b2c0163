// The VE smoothing on fixed tables whose results were taken from the published routines, and
// its handling of values that cannot be stored as they are.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

#include "velearn/ve_smoothing.h"

namespace arv {
namespace {

// Cells after smoothing as FITPACK (through SciPy) gives them, row after row.
constexpr const char* kLearnedShape32 = R"(
54 52 63 75 84 83 93 103 102 113 124 121 132 143
50 62 69 70 80 90 99 101 110 119 118 129 138 137
60 67 68 78 85 87 98 104 114 117 125 133 134 144
66 67 75 83 86 93 100 104 113 119 130 132 140 148
67 74 82 83 91 99 101 109 115 119 129 133 145 147
69 80 83 89 97 99 106 114 116 123 130 132 143 147
70 81 85 95 99 104 111 114 121 128 130 137 144 146
77 83 86 96 101 109 113 119 126 128 135 142 143 151
84 84 92 97 101 110 115 123 126 132 140 140 148 155
84 91 98 99 106 111 115 123 128 137 140 145 153 153
91 98 98 105 111 112 120 125 127 137 140 150 152 158
97 98 104 111 112 118 125 126 132 138 139 149 152 162
98 101 110 112 118 124 125 131 137 138 145 150 151 161
101 102 111 115 123 125 130 136 137 143 150 149 156 162
102 109 113 115 123 127 135 137 142 148 148 154 161 160
109 115 115 121 126 127 135 139 146 148 152 159 159 165
117 114 120 128 126 131 139 138 145 151 159 157 163 171
113 121 128 125 132 140 136 143 150 147 154 162 170 165
122 130 125 133 140 136 143 150 147 154 162 156 164 172
118 126 133 140 137 143 150 147 153 161 156 163 171 166
127 134 130 136 144 150 147 153 160 156 163 170 165 172
136 130 137 144 140 146 154 160 156 163 170 164 172 179
132 139 145 141 147 153 150 155 163 169 165 171 179 173
140 147 141 148 154 150 156 162 158 164 171 178 172 179
149 143 150 156 151 157 163 159 165 172 166 172 179 186
145 152 157 153 159 165 160 166 171 167 173 179 173 180
154 147 154 161 166 161 167 173 168 173 180 173 180 186
150 156 161 157 161 169 174 169 174 181 174 180 187 180
159 165 158 164 169 164 169 177 181 176 181 187 181 187
167 160 166 171 166 171 176 171 175 182 188 181 187 193
163 169 174 169 174 179 172 178 183 178 183 188 194 187
172 178 170 176 181 175 180 185 179 184 190 182 188 194
)";

// Holds 35 lines of 14 numbers, one per table row from row 1 up and column 1 to 14. The axis row
// and column are not part of it, so the test shifts both indices by one to look a cell up.
constexpr const char* kExtended35 = R"(
68 76 75 83 91 90 98 106 105 113 121 120 128 136
74 74 80 89 89 95 104 104 110 119 119 125 134 134
73 80 82 88 95 97 103 110 112 118 125 127 133 140
74 83 89 89 98 104 104 113 119 119 128 134 134 143
77 86 92 92 100 107 107 115 122 122 130 137 137 146
83 88 91 98 103 106 113 118 121 128 133 136 143 148
88 90 94 103 105 109 118 120 124 133 135 139 148 150
89 96 96 104 110 111 119 125 126 134 141 141 149 156
91 100 99 106 115 114 121 130 129 136 145 144 151 160
95 102 102 110 116 117 125 131 132 140 147 147 155 162
100 102 106 115 117 121 130 132 136 145 147 151 160 162
101 106 110 116 121 125 131 136 140 146 151 155 161 166
101 110 115 116 125 130 131 140 145 146 155 160 161 170
104 113 119 119 128 134 134 143 149 149 158 164 164 173
110 115 118 125 130 133 140 145 148 155 160 163 170 175
115 117 121 130 132 136 145 147 151 160 162 166 175 177
117 123 124 132 137 139 147 152 154 162 168 169 177 183
118 126 125 133 141 140 148 156 155 163 171 170 178 186
122 130 129 137 145 144 152 160 159 167 175 174 182 190
128 127 135 143 142 150 158 157 165 173 172 180 188 187
127 135 134 142 150 149 157 165 164 172 180 179 187 195
128 136 144 143 151 159 158 166 174 173 181 189 188 196
131 139 147 146 154 162 161 169 177 176 184 192 191 199
136 144 143 151 159 158 166 174 173 181 189 188 196 204
143 142 150 158 157 165 173 172 180 188 187 195 203 202
143 150 150 158 165 166 173 180 181 188 195 195 203 210
144 155 151 159 170 166 174 185 181 189 200 196 204 215
150 154 157 165 169 172 180 184 187 195 199 202 210 214
154 156 161 169 171 176 184 186 191 199 201 206 214 216
154 162 161 169 176 176 184 191 191 199 207 206 214 222
155 163 171 170 178 186 185 193 201 200 207 217 215 223
158 167 173 173 182 188 188 197 203 203 212 218 218 227
163 170 171 178 185 186 193 200 201 208 215 216 223 230
170 169 177 185 184 192 200 199 207 215 214 222 230 229
170 178 177 185 193 192 200 208 207 215 223 222 230 238
)";

// The block covers rows 10 to 14 and columns 4 to 8. Cells outside it that end above 0, such as
// the 7 in row 15, are ripple of the spline, and its swings below 0 show as plain 0 here because
// stored cells are limited.
constexpr const char* kOvershootingBlock = R"(
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 2 2 2 2 2 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 6 6 6 6 6 0 0 0 0 0 0
0 0 0 249 249 249 249 249 1 0 4 0 2 0
0 0 0 255 255 255 255 255 1 0 4 0 2 0
0 0 0 251 251 251 251 250 1 0 4 0 2 0
0 0 0 255 255 255 255 255 1 0 4 0 2 0
0 0 0 249 249 249 249 248 1 0 4 0 2 0
0 0 0 7 7 7 7 7 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 3 3 3 3 3 0 0 0 0 0 0
0 0 0 2 2 2 2 2 0 0 0 0 0 0
0 0 0 1 1 1 1 1 0 0 0 0 0 0
0 0 0 1 1 1 1 1 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 1 1 1 1 1 0 0 0 0 0 0
0 0 0 1 1 1 1 1 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
0 0 0 0 0 0 0 0 0 0 0 0 0 0
)";

using CellFormula = std::function<std::uint32_t(int row, int column)>;

// A full grid: axes in row 0 and column 0 and marker values above the table in use, so that
// the smoothing can be seen to leave them alone.
VeGridCells gridWith(int rows, const CellFormula& cell) {
  // Zero-initialised, so the corner cell [0][0], which no loop below writes, has a defined value
  // when whole grids are compared.
  VeGridCells grid{};
  for (int j = 1; j <= 14; ++j) grid[0][j] = 15 + 5 * j;
  for (int i = 1; i <= 35; ++i) {
    grid[i][0] = 300 + 100 * i;
    // Rows above the table in use get a marker that depends on both indices, so a cell overwritten
    // or moved there shows up: row 33 column 1 holds 7 * 33 + 1 = 232. With 35 rows no marker row
    // is left and only the axes serve this purpose.
    for (int j = 1; j <= 14; ++j) grid[i][j] = i <= rows ? cell(i, j) : 7 * i + j;
  }
  return grid;
}

// Reads numbers split by any white space, so the line breaks of the raw strings do not matter.
// Reading ends at the first text that is not a number, which is why the caller checks the count
// before it indexes the result.
std::vector<std::uint32_t> parseCells(const char* text) {
  std::vector<std::uint32_t> cells;
  std::istringstream in(text);
  std::uint32_t v;
  while (in >> v) cells.push_back(v);
  return cells;
}

// One fixed table with its expected cells. The row count must be 32 or 35, because the test
// derives the extended flag from rows == 35 and the expected text must hold rows * 14 numbers.
struct KnownCase {
  const char* name;
  int rows;
  int smoothFactor;
  CellFormula cell;
  const char* expected;
};

// Each case smooths a copy and keeps the grid from before, so that cells inside the table are
// checked against the published numbers and everything else against its old value.
TEST(SmoothingKnownTables, smoothedCellsEqualThePublishedRoutinesResults) {
  const KnownCase cases[] = {
      {"learned shape, 32 rows, default factor", 32, 12,
       [](int i, int j) { return 40 + 4 * i + 7 * j - (i * j) / 6 + (i * 31 + j * 17) % 13 - 6; },
       kLearnedShape32},
      {"extended table, 35 rows", 35, 5,
       [](int i, int j) { return 60 + 3 * i + 5 * j + (i * i + 3 * j) % 9 - 4; }, kExtended35},
      // The spline overshoots the block on both sides: values below 0 and above 255 are limited.
      {"block of 255 in zeros", 32, 20,
       [](int i, int j) { return (10 <= i && i <= 14 && 4 <= j && j <= 8) ? 255 : 0; },
       kOvershootingBlock},
  };
  for (const KnownCase& c : cases) {
    SCOPED_TRACE(c.name);
    const VeGridCells before = gridWith(c.rows, c.cell);
    VeGridCells grid = before;
    ASSERT_EQ(smoothLearnedVe(grid, c.rows == 35, c.smoothFactor), 0);
    const std::vector<std::uint32_t> expected = parseCells(c.expected);
    // Must hold before the loops, which index this vector without a range check: 32 rows need 448
    // numbers and 35 rows need 490.
    ASSERT_EQ(expected.size(), static_cast<size_t>(c.rows * 14));
    for (int i = 0; i <= 35; ++i) {
      for (int j = 0; j <= 14; ++j) {
        const bool inTable = i >= 1 && i <= c.rows && j >= 1;
        // The expected list starts at row 1, column 1, so row 2 column 3 is entry 1 * 14 + 2 = 16.
        // Row 0, column 0 and rows above c.rows must equal the grid before the call.
        const std::uint32_t want = inTable ? expected[(i - 1) * 14 + (j - 1)] : before[i][j];
        ASSERT_EQ(grid[i][j], want) << "row " << i << " column " << j;
      }
    }
  }
}

TEST(SmoothingKnownTables, failedFitReturnsItsErrorAndLeavesTheTableUnchanged) {
  // Alternating 0 and 255 cannot be brought to a residual sum of 1: the search for the
  // smoothing parameter runs out of iterations (3).
  const VeGridCells before = gridWith(32, [](int i, int j) { return (i + j) % 2 ? 255 : 0; });
  VeGridCells grid = before;
  // The fit's own error number has to come through unchanged, not folded into kSmoothUnusable, so
  // a caller can tell the two kinds of failure apart.
  EXPECT_EQ(smoothLearnedVe(grid, false, 1), 3);
  EXPECT_EQ(grid, before);
}

// A rising 35-row table with uniform noise of +-8 counts, as learning leaves it.
VeGridCells noisyExtendedTable(std::uint64_t seed) {
  // The seed must not be 0: the shifts and exclusive-ors below turn a state of 0 into 0 again, and
  // the noise would be constant. Multiplying by an odd constant modulo 2^64 keeps every other seed
  // away from 0.
  std::uint64_t state = seed * 0x9E3779B97F4A7C15ull;
  // Each call advances the shared state and returns its low 32 bits. One draw is taken per cell,
  // row after row, so a changed loop order gives other tables for the same seeds.
  auto next = [&state] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return static_cast<std::uint32_t>(state);
  };
  VeGridCells grid{};
  for (int i = 1; i <= 35; ++i) {
    for (int j = 1; j <= 14; ++j) {
      // next() % 17 gives 0 to 16, and taking off 8 gives -8 to 8. The cells stay between 60 + 3 +
      // 5 - 8 = 60 and 60 + 105 + 70 + 8 = 243, so they all fit a byte and none needs limiting.
      grid[i][j] =
          static_cast<std::uint32_t>(60 + 3 * i + 5 * j + static_cast<int>(next() % 17) - 8);
    }
  }
  return grid;
}

TEST(SmoothingKnownTables, singularFitReportedAsSuccessIsRejectedAndLeavesTheTable) {
  // For these tables the knot set grows to the interpolating count and goes singular: the
  // routines report success while the values miss the data by a residual far above s = 12.
  for (const std::uint64_t seed : {4u, 9u, 24u}) {
    // Whether the fit goes singular depends on the exact cells. Changing the generator, its
    // constants or the slope of the table means these seeds have to be searched for again.
    const VeGridCells before = noisyExtendedTable(seed);
    VeGridCells grid = before;
    EXPECT_EQ(smoothLearnedVe(grid, true, 12), kSmoothUnusable) << "seed " << seed;
    EXPECT_EQ(grid, before) << "seed " << seed;
  }
  // Tables of the same kind that fit well are still smoothed.
  for (const std::uint64_t seed : {1u, 2u, 3u}) {
    // Guards against a check that is too strict: the same generator, size and factor must still
    // give success for these seeds. Only the result is compared here, not the smoothed cells.
    VeGridCells grid = noisyExtendedTable(seed);
    EXPECT_EQ(smoothLearnedVe(grid, true, 12), 0) << "seed " << seed;
  }
}

// The bound is relative to the factor, with some absolute room for a factor of 0.
TEST(SmoothingResidual, acceptsUpToTheToleranceAboveTheFactor) {
  EXPECT_TRUE(smoothingResidualAcceptable(12.0 * (1 + kSmoothTolerance), 12.0));
  // Twice the tolerance puts the value clearly past the limit, so rounding in the product cannot
  // decide the outcome.
  EXPECT_FALSE(smoothingResidualAcceptable(12.0 * (1 + 2 * kSmoothTolerance), 12.0));
  // A bound of factor * (1 + tolerance) alone would be 0 here and refuse even this tiny residual.
  EXPECT_TRUE(smoothingResidualAcceptable(1e-20, 0.0));  // interpolation with rounding noise
  // Every ordered comparison with NaN is false, so the check has to be phrased as "is within the
  // bound"; asking "is above the bound" would let NaN pass.
  EXPECT_FALSE(smoothingResidualAcceptable(std::nan(""), 12.0));
}

// A constant surface meets equal cells with no residual, so any factor must return them exactly. 0
// and 255 are included because the slightest rounding error there lands outside the byte range
// before it is limited.
TEST(SmoothingKnownTables, tableOfEqualCellsComesBackUnchanged) {
  for (const std::uint32_t value : {0u, 143u, 255u}) {
    for (const bool extended : {false, true}) {
      for (int s = 1; s <= 20; ++s) {
        const VeGridCells before = gridWith(extended ? 35 : 32, [&](int, int) { return value; });
        VeGridCells grid = before;
        ASSERT_EQ(smoothLearnedVe(grid, extended, s), 0) << value << " factor " << s;
        ASSERT_EQ(grid, before) << value << " factor " << s;
      }
    }
  }
}

TEST(SmoothingStore, roundsHalfUpAndLimitsToTheByteRange) {
  struct Case {
    double value;
    std::uint32_t stored;
  };
  // The huge values need the limit applied before the conversion to an integer: 4.0e9 times 10 is
  // beyond 32 bits, and converting a double that does not fit the integer type is undefined in
  // C++.
  const Case cases[] = {
      {12.34, 123}, {12.35, 124}, {12.049, 120}, {0.0, 0},     {-0.04, 0},
      {-0.06, 0},   {-3.0, 0},    {25.54, 255},  {25.56, 255}, {25.6, 255},
      {1e300, 255}, {-1e300, 0},  {4.0e9, 255},  {-2.5e9, 0},
  };
  for (const Case& c : cases) {
    VeGridCells grid = gridWith(32, [](int, int) { return 99; });
    std::vector<double> values(32 * 14, 9.9);
    // The values have no axis row or column, so index 5 * 14 + 3 belongs to grid[6][4].
    values[5 * 14 + 3] = c.value;
    ASSERT_EQ(storeSmoothedVe(values, 32, grid), 0);
    EXPECT_EQ(grid[6][4], c.stored) << c.value;
    EXPECT_EQ(grid[1][1], 99u);
  }
}

// Infinity is refused like NaN and not limited to 0 or 255, unlike the finite 1e300 in the test
// above.
TEST(SmoothingStore, valueThatIsNotANumberStoresNothingAndIsReported) {
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity()};
  for (const double b : bad) {
    // These cells are at most 35 + 14 = 49, while 12.0 would be stored as 120, so even one cell
    // written before the bad value is found makes the comparison fail.
    const VeGridCells before = gridWith(35, [](int i, int j) { return i + j; });
    VeGridCells grid = before;
    std::vector<double> values(35 * 14, 12.0);
    values.back() = b;  // the last cell, after every other one could have been stored
    EXPECT_EQ(storeSmoothedVe(values, 35, grid), kSmoothUnusable) << b;
    EXPECT_EQ(grid, before) << b;
  }
}

}  // namespace
}  // namespace arv
