// The VE smoothing against FITPACK as built into SciPy: for a range of tables and every
// smoothing factor, the same error numbers, knot counts and stored cells.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "support/scratch_folder.h"
#include "velearn/fitpack/regrid.h"
#include "velearn/ve_smoothing.h"

namespace arv {
namespace {

// The same interpreter is used for the probe and for the oracle run, so a successful probe speaks
// for the Python that does the work.
constexpr const char* kPython = "/usr/bin/python3";

// The environment variable wins, for runs where the path compiled into __FILE__ does not lead to
// the sources, for example when it is relative and the test starts in another folder.
std::filesystem::path oracleScript() {
  if (const char* source = std::getenv("ARV_SOURCE_DIR")) {
    return std::filesystem::path(source) / "tests/velearn/fitpack_oracle.py";
  }
  return std::filesystem::path(__FILE__).parent_path() / "fitpack_oracle.py";
}

// The cells count from 1 as in the learned grid; makeTable leaves row 0, column 0 and the rows
// above `rows` at 0.
struct NamedTable {
  std::string name;
  int rows;
  VeGridCells cells;
};

// Deterministic noise, the same on every run.
struct Lcg {
  std::uint32_t state;
  int next(int lo, int hi) {
    // Unsigned arithmetic wraps modulo 2^32, which is what the generator relies on.
    state = state * 1664525u + 1013904223u;
    // The low 8 bits are dropped because the low bits of such a generator repeat after few steps.
    // Both ends are included: next(-15, 15) takes the remainder by 31, 0 to 30, and adds -15.
    return lo + static_cast<int>((state >> 8) % static_cast<std::uint32_t>(hi - lo + 1));
  }
};

// Calls `cell` exactly once per cell, row after row. Formulas that draw noise depend on that order
// to give the same table on every run.
NamedTable makeTable(const std::string& name, int rows, const std::function<int(int, int)>& cell) {
  NamedTable t{name, rows, {}};
  for (int i = 1; i <= rows; ++i) {
    for (int j = 1; j <= 14; ++j) t.cells[i][j] = static_cast<std::uint32_t>(cell(i, j));
  }
  return t;
}

// Builds 14 tables for each of the two sizes, 28 in all. The noisy, uniform and binary tables of
// one size draw from one generator in turn, so a new drawing table placed between them changes
// those that follow.
std::vector<NamedTable> oracleTables() {
  std::vector<NamedTable> tables;
  for (int rows : {32, 35}) {
    const std::string suffix = rows == 35 ? "/35" : "/32";
    Lcg noise{static_cast<std::uint32_t>(rows)};
    // Runs from 59 at row 1 column 1 to 190 at row 35 column 14, so noise of up to 15 either way
    // stays within 0 to 255.
    auto base = [](int i, int j) { return 50 + 3 * i + 6 * j - (i * j) / 10; };
    tables.push_back(makeTable("smooth" + suffix, rows, base));
    tables.push_back(makeTable("noisy" + suffix, rows,
                               [&](int i, int j) { return base(i, j) + noise.next(-15, 15); }));
    tables.push_back(makeTable("steps" + suffix, rows, [&](int i, int j) {
      return (i <= rows / 2 ? 90 : 170) + (j > 7 ? 25 : 0);
    }));
    tables.push_back(makeTable("nearlyFlat" + suffix, rows, [](int i, int j) {
      return 128 + ((i * 7 + j * 3) % 11 == 0 ? 1 : 0);
    }));
    tables.push_back(makeTable("allEqual" + suffix, rows, [](int, int) { return 143; }));
    tables.push_back(makeTable("checkerboard0And255" + suffix, rows,
                               [](int i, int j) { return (i + j) % 2 ? 255 : 0; }));
    tables.push_back(makeTable("allZero" + suffix, rows, [](int, int) { return 0; }));
    // The spike sits in row 10 of 32 or row 11 of 35, by integer division, well away from the
    // edges.
    tables.push_back(makeTable("singleSpike" + suffix, rows,
                               [&](int i, int j) { return i == rows / 3 && j == 5 ? 255 : 10; }));
    for (int n = 0; n < 3; ++n) {
      tables.push_back(makeTable("uniform" + std::to_string(n) + suffix, rows,
                                 [&](int, int) { return noise.next(0, 255); }));
      tables.push_back(makeTable("binary" + std::to_string(n) + suffix, rows,
                                 [&](int, int) { return noise.next(0, 1) * 255; }));
    }
  }
  return tables;
}

struct OracleResult {
  int regridIer = 0;
  int bispevIer = 0;
  int nx = 0;
  int ny = 0;
  double fp = 0.0;
  std::vector<std::uint32_t> cells;
};

// Checks the file first, then lets Python try the import; only an exit status of 0 counts, so a
// missing module leads to a skipped test and not to a failure.
bool scipyAvailable() {
  if (access(kPython, X_OK) != 0) return false;
  const std::string probe = std::string(kPython) + " -c 'import scipy.interpolate' 2>/dev/null";
  return std::system(probe.c_str()) == 0;
}

// Writes each table as its row count, a line of factors from 0 to maxFactor and then its rows of
// 14 cells, and returns all that the script prints. If the pipe cannot be opened the text is
// empty, which the size check in the test reports.
std::string runOracle(const std::vector<NamedTable>& tables, int maxFactor) {
  const test::ScratchFolder scratch;
  const std::string name = scratch.path("tables.txt");
  {
    // The inner scope closes the stream, and so flushes it, before the command reads the file.
    std::ofstream in(name);
    for (const NamedTable& t : tables) {
      in << t.rows << "\n";
      for (int s = 0; s <= maxFactor; ++s) in << s << (s < maxFactor ? " " : "\n");
      for (int i = 1; i <= t.rows; ++i) {
        for (int j = 1; j <= 14; ++j) in << t.cells[i][j] << (j < 14 ? " " : "\n");
      }
    }
  }
  const std::string command =
      std::string(kPython) + " '" + oracleScript().string() + "' < '" + name + "'";
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

// Expects one record per table and factor, in the order they were written. `word` takes the labels
// between the numbers and is dropped. A header that cannot be read, or a factor out of step, gives
// an empty list so that no result is compared with the wrong table.
std::vector<OracleResult> parseOracle(const std::string& text,
                                      const std::vector<NamedTable>& tables, int factors) {
  std::vector<OracleResult> results;
  std::istringstream in(text);
  for (const NamedTable& t : tables) {
    for (int s = 0; s < factors; ++s) {
      OracleResult r;
      std::string word, fp;
      int factor = -1;
      in >> word >> factor >> word >> r.regridIer >> word >> r.bispevIer >> word >> r.nx >> word >>
          r.ny >> word >> fp;
      if (!in || factor != s) return {};
      // Read as text and converted with strtod, which also accepts words such as nan and inf.
      r.fp = std::strtod(fp.c_str(), nullptr);
      r.cells.resize(t.rows * 14);
      for (std::uint32_t& c : r.cells) in >> c;
      results.push_back(r);
    }
  }
  return results;
}

// The fit itself with the same arguments, for the error number and knots that the
// smoothing folds into its result.
struct DirectFit {
  int ier;
  int nx;
  int ny;
  double fp;
};

DirectFit fitDirectly(const NamedTable& t, int s) {
  std::vector<double> x = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15,
                           16, 18, 20, 22, 24, 26, 28, 30, 32, 36, 40, 44, 48, 52, 56, 60};
  if (t.rows == 35) {
    // The longer axis does not just continue the shorter one: its 32nd point is 61 instead of 60,
    // and three more follow to make 35.
    x.back() = 61;
    x.insert(x.end(), {66, 71, 76});
  }
  const std::vector<double> y = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16};
  std::vector<double> z;
  for (int i = 1; i <= t.rows; ++i) {
    // The fit works on tenths, so the factor is compared with squared tenths: a cell missed by 5
    // counts adds 0.5 * 0.5 = 0.25 to the residual sum.
    for (int j = 1; j <= 14; ++j) z.push_back(t.cells[i][j] / 10.0);
  }
  // A cubic spline through m points has m + 4 knots, so 36 or 39 here and 18 for the 14 columns.
  // With this room the knots can grow up to full interpolation.
  const int nxest = t.rows + 4;
  std::vector<double> tx(nxest), ty(18), c((nxest - 4) * 14), wrk(1450);
  std::vector<int> iwrk(fitpack::regridIntWork(t.rows, 14, nxest, 18));
  fitpack::SplineStorage spline{tx, ty, c};
  const fitpack::GridData data{x, y, z, x.front(), x.back(), 0.0, 16.0};
  const int ier =
      fitpack::regrid(data, {0, 3, 3, static_cast<double>(s), nxest, 18}, spline, wrk, iwrk);
  return {ier, spline.nx, spline.ny, spline.fp};
}

TEST(SmoothingOracle, everyFactorGivesScipysErrorNumberKnotsAndStoredCells) {
  if (!scipyAvailable()) {
    GTEST_SKIP() << "needs " << kPython << " with SciPy (Debian python3-scipy) as the oracle";
  }
  constexpr int kMaxFactor = 20;
  const std::vector<NamedTable> tables = oracleTables();
  const std::vector<OracleResult> expected =
      parseOracle(runOracle(tables, kMaxFactor), tables, kMaxFactor + 1);
  // Guards expected[at++] below: 28 tables with 21 factors each need 588 results.
  ASSERT_EQ(expected.size(), tables.size() * (kMaxFactor + 1)) << "oracle output unreadable";

  size_t at = 0;
  int rejected = 0;
  for (const NamedTable& t : tables) {
    for (int s = 0; s <= kMaxFactor; ++s) {
      // Advanced before any `continue`, so results and tables stay in step whichever branch is
      // taken.
      const OracleResult& want = expected[at++];
      SCOPED_TRACE(t.name + " smoothing factor " + std::to_string(s));
      const DirectFit fit = fitDirectly(t, s);
      ASSERT_EQ(fit.ier, want.regridIer);
      EXPECT_EQ(fit.nx, want.nx);
      EXPECT_EQ(fit.ny, want.ny);
      // Relative for large residuals and absolute below 1, where a relative bound would shrink to
      // nothing as the residual nears 0.
      EXPECT_NEAR(fit.fp, want.fp, 1e-9 * std::max(1.0, want.fp));

      VeGridCells smoothed = t.cells;
      const int result = smoothLearnedVe(smoothed, t.rows == 35, s);
      // Only numbers from 1 up are failures; 0 and the negative numbers FITPACK uses for special
      // successful fits must come out of the smoothing as 0. An error of the fit takes precedence
      // over one of the evaluation.
      if (want.regridIer >= 1 || want.bispevIer >= 1) {
        EXPECT_EQ(result, want.regridIer >= 1 ? want.regridIer : want.bispevIer);
        EXPECT_EQ(smoothed, t.cells) << "a failed fit must leave the table alone";
        continue;
      }
      if (result == kSmoothUnusable) {
        // Reported as success, yet the values miss the data by far more than s: the oracle's
        // stored cells (rounded, so up to 0.05 off per cell) must show the same miss.
        double miss = 0.0;
        for (int i = 1; i <= t.rows; ++i) {
          for (int j = 1; j <= 14; ++j) {
            const double d =
                (static_cast<double>(want.cells[(i - 1) * 14 + (j - 1)]) - t.cells[i][j]) / 10.0;
            miss += d * d;
          }
        }
        // 0.0025 is 0.05 squared, the most that rounding can add per cell by itself. For 32 rows
        // that makes 1.12, so with s = 12 the miss must exceed 13.12.
        EXPECT_GT(miss, s + 0.0025 * t.rows * 14) << "a usable fit was rejected";
        EXPECT_EQ(smoothed, t.cells) << "an unusable fit must leave the table alone";
        ++rejected;
        continue;
      }
      ASSERT_EQ(result, 0);
      for (int i = 1; i <= t.rows; ++i) {
        for (int j = 1; j <= 14; ++j) {
          ASSERT_EQ(smoothed[i][j], want.cells[(i - 1) * 14 + (j - 1)])
              << "row " << i << " column " << j;
        }
      }
    }
  }
}

}  // namespace
}  // namespace arv
