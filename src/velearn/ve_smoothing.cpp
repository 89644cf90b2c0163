// The smoothing call: grid abscissae in RPM and MAP steps, data in tenths of VE counts, the
// bicubic fit with the smoothing factor as s, and the values stored back rounded.
#include "velearn/ve_smoothing.h"

#include <cmath>

#include "velearn/fitpack/bispev.h"
#include "velearn/fitpack/regrid.h"

namespace arv {
namespace {

constexpr int kColumns = 14;
constexpr int kMaxRows = 35;
constexpr int kDegree = 3;
constexpr int kMapKnotCapacity = kColumns + kDegree + 1;
constexpr int kMaxRpmKnotCapacity = kMaxRows + kDegree + 1;
constexpr int kRealWork = 1450;
constexpr size_t kMaxCells = static_cast<size_t>(kMaxRows) * kColumns;
constexpr size_t kMaxCoefficients =
    static_cast<size_t>(kMaxRpmKnotCapacity - kDegree - 1) * (kMapKnotCapacity - kDegree - 1);
constexpr int kIntWork = 3 + kMaxRows + kColumns + kMaxRpmKnotCapacity + kMapKnotCapacity;
static_assert(fitpack::regridRealWork(kMaxRows, kColumns, kDegree, kDegree, kMaxRpmKnotCapacity,
                                      kMapKnotCapacity) <= kRealWork);
static_assert(fitpack::bispevRealWork(kMaxRows, kColumns, kDegree, kDegree) <= kRealWork);

// RPM breakpoints in units of 100 RPM above 400 RPM; the 32-row table ends at 6375 RPM (60),
// the 35-row table has 6500 RPM (61) there and goes on to 8000 RPM.
constexpr std::array<double, 32> kRpm32 = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10,
                                           11, 12, 13, 14, 15, 16, 18, 20, 22, 24, 26,
                                           28, 30, 32, 36, 40, 44, 48, 52, 56, 60};
constexpr std::array<double, 35> kRpm35 = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11,
                                           12, 13, 14, 15, 16, 18, 20, 22, 24, 26, 28, 30,
                                           32, 36, 40, 44, 48, 52, 56, 61, 66, 71, 76};
// MAP breakpoints in units of 5 kPa above 20 kPa.
constexpr std::array<double, kColumns> kMap = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 12, 14, 16};

}  // namespace

int storeSmoothedVe(std::span<const double> values, int rows, VeGridCells& learnedVe) {
  for (int k = 0; k < rows * kColumns; ++k) {
    if (!std::isfinite(values[k])) return kSmoothUnusable;
  }
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < kColumns; ++j) {
      // Limited before the conversion, so that no value can overflow it.
      double v = std::trunc(values[i * kColumns + j] * 10.0 + 0.5);
      v = std::fmin(std::fmax(v, 0.0), 255.0);
      learnedVe[i + 1][j + 1] = static_cast<std::uint32_t>(v);
    }
  }
  return 0;
}

bool smoothingResidualAcceptable(double residual, double s) {
  if (!std::isfinite(residual)) return false;
  return residual <= s + kSmoothTolerance * std::fmax(s, 1.0);
}

int smoothLearnedVe(VeGridCells& learnedVe, bool extendedRpmTable, int smoothFactor) {
  const int rows = extendedRpmTable ? 35 : 32;
  const std::span<const double> x =
      extendedRpmTable ? std::span<const double>(kRpm35) : std::span<const double>(kRpm32);
  const int points = rows * kColumns;

  std::array<double, kMaxCells> z;
  for (int i = 0; i < rows; ++i) {
    for (int j = 0; j < kColumns; ++j) z[i * kColumns + j] = learnedVe[i + 1][j + 1] / 10.0;
  }

  const int nxest = rows + kDegree + 1;
  std::array<double, kMaxRpmKnotCapacity> tx;
  std::array<double, kMapKnotCapacity> ty;
  std::array<double, kMaxCoefficients> c;
  std::array<double, kRealWork> wrk;
  std::array<int, kIntWork> iwrk;

  const fitpack::GridData data{.x = x,
                               .y = kMap,
                               .z = std::span<const double>(z).first(points),
                               .xb = x.front(),
                               .xe = x.back(),
                               .yb = kMap.front(),
                               .ye = kMap.back()};
  const fitpack::RegridRequest request{.iopt = 0,
                                       .kx = kDegree,
                                       .ky = kDegree,
                                       .s = static_cast<double>(smoothFactor),
                                       .nxest = nxest,
                                       .nyest = kMapKnotCapacity};
  fitpack::SplineStorage spline{tx, ty, c};
  const int kwrk = fitpack::regridIntWork(rows, kColumns, nxest, kMapKnotCapacity);
  int ier = fitpack::regrid(data, request, spline, wrk, std::span<int>(iwrk).first(kwrk));
  // ier 1..3 leave an approximation that does not meet the smoothing factor: discarded.
  if (ier >= 1) return ier;

  std::array<double, kMaxCells> values;
  const std::span<double> out = std::span<double>(values).first(points);
  const int coefficients = (spline.nx - kDegree - 1) * (spline.ny - kDegree - 1);
  const fitpack::SplineView view{std::span<const double>(tx).first(spline.nx),
                                 std::span<const double>(ty).first(spline.ny),
                                 std::span<const double>(c).first(coefficients), kDegree, kDegree};
  ier = fitpack::bispev(
      view, x, kMap, out,
      std::span<double>(wrk).first(fitpack::bispevRealWork(rows, kColumns, kDegree, kDegree)),
      std::span<int>(iwrk).first(fitpack::bispevIntWork(rows, kColumns)));
  if (ier >= 1) return ier;

  // The routine's own residual cannot be trusted when the fit went singular (it forces it to 0
  // for an interpolating fit), so it is recomputed from the values themselves.
  double residual = 0.0;
  for (int k = 0; k < points; ++k) {
    double d = out[k] - z[k];
    residual += d * d;
  }
  if (!smoothingResidualAcceptable(residual, request.s)) return kSmoothUnusable;
  return storeSmoothedVe(out, rows, learnedVe);
}

}  // namespace arv
