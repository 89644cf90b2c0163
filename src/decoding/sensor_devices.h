// The sensor devices an auxiliary analogue channel can carry: the wideband controllers and
// pressure senders with their conversions, the user-defined linear devices, and the device list
// the preferences dialog offers.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/settings.h"

namespace arv {

// Device classes, as stored in [ADnTYPE] and in the device list.
constexpr int32_t kDeviceTypeNone = -1;
constexpr int32_t kDeviceTypeWideband = 0;
constexpr int32_t kDeviceTypePressure = 1;
constexpr int32_t kDeviceTypeUser = 2;

// A wideband curve: point 0 is (0 AFR, 0 V), points 1..101 rise by 0.1 AFR from the start value,
// point 102 closes the list at 25.5 AFR and 99.9 V.
struct CurvePoint {
  double afr;
  double volts;
};
constexpr int kCurvePoints = 103;
using AfrCurve = std::array<CurvePoint, kCurvePoints>;

namespace curve_volts {

// Volts of points 1..101 of each curve.
// clang-format off
constexpr double kWb0Volts[] = {
    0.4, 0.46, 0.53, 0.58, 0.65, 0.71, 0.77, 0.82, 0.87, 0.93,
    0.98, 1.03, 1.09, 1.14, 1.2, 1.24, 1.29, 1.34, 1.4, 1.46,
    1.51, 1.56, 1.61, 1.66, 1.71, 1.75, 1.8, 1.84, 1.88, 1.92,
    1.96, 2, 2.04, 2.08, 2.12, 2.15, 2.18, 2.21, 2.25, 2.28,
    2.3, 2.33, 2.36, 2.39, 2.41, 2.44, 2.46, 2.48, 2.5, 2.51,
    2.53, 2.54, 2.56, 2.57, 2.59, 2.6, 2.62, 2.63, 2.64, 2.66,
    2.67, 2.69, 2.7, 2.71, 2.73, 2.74, 2.75, 2.77, 2.78, 2.79,
    2.81, 2.82, 2.83, 2.85, 2.87, 2.88, 2.89, 2.9, 2.92, 2.92,
    2.94, 2.95, 2.96, 2.97, 2.98, 2.99, 3, 3.01, 3.02, 3.03,
    3.04, 3.05, 3.06, 3.07, 3.08, 3.09, 3.1, 3.11, 3.12, 3.13,
    3.14,
};
constexpr double kWb1Volts[] = {
    1.19, 1.235, 1.275, 1.31, 1.35, 1.39, 1.43, 1.46, 1.5, 1.53,
    1.57, 1.6, 1.63, 1.665, 1.7, 1.73, 1.76, 1.79, 1.825, 1.86,
    1.895, 1.925, 1.955, 1.99, 2.025, 2.05, 2.075, 2.105, 2.135, 2.155,
    2.185, 2.205, 2.23, 2.255, 2.275, 2.3, 2.32, 2.34, 2.36, 2.375,
    2.395, 2.41, 2.43, 2.45, 2.465, 2.48, 2.495, 2.51, 2.515, 2.525,
    2.535, 2.545, 2.555, 2.565, 2.575, 2.585, 2.59, 2.6, 2.61, 2.62,
    2.63, 2.64, 2.65, 2.655, 2.666, 2.67, 2.68, 2.69, 2.69, 2.7,
    2.71, 2.72, 2.73, 2.735, 2.74, 2.75, 2.76, 2.76, 2.77, 2.78,
    2.785, 2.79, 2.8, 2.81, 2.81, 2.82, 2.83, 2.83, 2.84, 2.85,
    2.85, 2.86, 2.87, 2.87, 2.88, 2.885, 2.89, 2.9, 2.905, 2.91,
    2.92,
};
constexpr double kZeitVolts[] = {
    0.41, 0.46, 0.55, 0.62, 0.69, 0.79, 0.88, 0.93, 0.99, 1.04,
    1.09, 1.14, 1.19, 1.24, 1.29, 1.33, 1.38, 1.42, 1.47, 1.51,
    1.56, 1.6, 1.64, 1.68, 1.72, 1.76, 1.8, 1.84, 1.88, 1.92,
    1.95, 1.99, 2.02, 2.06, 2.09, 2.12, 2.16, 2.19, 2.22, 2.26,
    2.29, 2.32, 2.35, 2.38, 2.41, 2.44, 2.47, 2.5, 2.51, 2.53,
    2.55, 2.56, 2.58, 2.59, 2.61, 2.62, 2.64, 2.65, 2.66, 2.68,
    2.69, 2.71, 2.72, 2.73, 2.75, 2.76, 2.77, 2.78, 2.8, 2.81,
    2.82, 2.83, 2.85, 2.86, 2.87, 2.88, 2.89, 2.9, 2.91, 2.92,
    2.93, 2.95, 2.96, 2.97, 2.98, 2.99, 3, 3.01, 3.02, 3.03,
    3.04, 3.05, 3.06, 3.07, 3.08, 3.09, 3.1, 3.105, 3.11, 3.12,
    3.13,
};
constexpr double kFjoVolts[] = {
    0.8, 0.84, 0.88, 0.93, 0.97, 1.01, 1.06, 1.1, 1.14, 1.18,
    1.22, 1.26, 1.3, 1.34, 1.38, 1.42, 1.46, 1.5, 1.54, 1.57,
    1.61, 1.65, 1.68, 1.72, 1.76, 1.79, 1.83, 1.86, 1.9, 1.93,
    1.97, 2, 2.04, 2.07, 2.1, 2.14, 2.17, 2.2, 2.24, 2.27,
    2.3, 2.33, 2.36, 2.4, 2.43, 2.46, 2.49, 2.5, 2.51, 2.52,
    2.54, 2.56, 2.58, 2.59, 2.6, 2.61, 2.62, 2.64, 2.65, 2.66,
    2.67, 2.68, 2.7, 2.71, 2.72, 2.73, 2.74, 2.75, 2.77, 2.78,
    2.79, 2.8, 2.81, 2.82, 2.83, 2.84, 2.85, 2.86, 2.87, 2.89,
    2.9, 2.91, 2.92, 2.93, 2.94, 2.95, 2.96, 2.97, 2.98, 2.99,
    3, 3.01, 3.02, 3.03, 3.04, 3.05, 3.06, 3.07, 3.08, 3.09,
    3.1,
};
// clang-format on

constexpr int kListed = 101;
static_assert(std::size(kWb0Volts) == kListed && std::size(kWb1Volts) == kListed);
static_assert(std::size(kZeitVolts) == kListed && std::size(kFjoVolts) == kListed);

constexpr bool nonDecreasing(const double (&volts)[kListed]) {
  for (int k = 1; k < kListed; ++k) {
    if (volts[k] < volts[k - 1]) return false;
  }
  return true;
}
static_assert(nonDecreasing(kWb0Volts) && nonDecreasing(kWb1Volts) && nonDecreasing(kZeitVolts) &&
              nonDecreasing(kFjoVolts));

// STEP_POINT (0 for none) takes STEP_VOLTS instead of its listed voltage.
constexpr AfrCurve makeCurve(int startTenths, const double (&volts)[kListed], int stepPoint = 0,
                             double stepVolts = 0.0) {
  AfrCurve curve{};
  curve[0] = {0.0, 0.0};
  for (int k = 1; k <= kListed; ++k) {
    // AFR from tenths, so that 10.1 is the same double as the literal.
    curve[k] = {(startTenths + k - 1) / 10.0, k == stepPoint ? stepVolts : volts[k - 1]};
  }
  curve[kCurvePoints - 1] = {25.5, 99.9};
  return curve;
}

}  // namespace curve_volts

inline constexpr AfrCurve CurveWB0 = curve_volts::makeCurve(100, curve_volts::kWb0Volts);
inline constexpr AfrCurve CurveWB0a = curve_volts::makeCurve(96, curve_volts::kWb0Volts, 80, 2.93);
inline constexpr AfrCurve CurveWB1 = curve_volts::makeCurve(100, curve_volts::kWb1Volts);
inline constexpr AfrCurve CurveWB1a = curve_volts::makeCurve(96, curve_volts::kWb1Volts);
inline constexpr AfrCurve CurveZEIT = curve_volts::makeCurve(100, curve_volts::kZeitVolts);
inline constexpr AfrCurve CurveFJO = curve_volts::makeCurve(100, curve_volts::kFjoVolts);

enum class WidebandRule : uint8_t { Linear, Diy, Curve };

struct WidebandDevice {
  int32_t row;
  int32_t code;
  const char* name;
  WidebandRule rule;
  double slope;  // Linear: AFR = v * slope + offset
  double offset;
  const AfrCurve* curve;  // Curve: looked up between the two limits
  double lower;
  double upper;
};

constexpr WidebandDevice linearWideband(int32_t row, int32_t code, const char* name, double slope,
                                        double offset) {
  return {row, code, name, WidebandRule::Linear, slope, offset, nullptr, 0.0, 0.0};
}
constexpr WidebandDevice curveWideband(int32_t row, int32_t code, const char* name,
                                       const AfrCurve* curve, double lower, double upper) {
  return {row, code, name, WidebandRule::Curve, 0.0, 0.0, curve, lower, upper};
}

// Rows 1..15; element i holds row i + 1.
inline constexpr std::array<WidebandDevice, 15> WidebandTable = {{
    linearWideband(1, 1, "TT-1 WB      (0V=10:1 - 5V=20:1)", 2, 10),
    {2, 1, "DIY-WB Non-Linear", WidebandRule::Diy, 0.0, 0.0, nullptr, 0.0, 0.0},
    curveWideband(3, 2, "FJO/Holley WB Non-Linear", &CurveFJO, 0.8, 3.1),
    linearWideband(4, 3, "AEM WB       (0V=10:1 - 5V=20:1)", 2, 10),
    linearWideband(5, 10, "AFX WB        (0V=9:1 - 5V=16:1)", 1.4, 9),
    linearWideband(6, 4, "PLX WB        (0V=10:1 - 5V=20:1)", 2, 10),
    linearWideband(7, 5, "Innovate WB (0V=7.35 - 5V=22.39)", 3.008, 7.35),
    linearWideband(8, 9, "Innovate WB (0V=10:1 - 5V=20:1)", 2, 10),
    curveWideband(9, 6, "Zeitronix WB Non-Linear", &CurveZEIT, 0.41, 3.13),
    linearWideband(10, 11, "Zeitronix WB (0V=9.6:1 - 5V=19.6:1)", 2, 9.6),
    linearWideband(11, 12, "DynoJet WB  (0V=10:1 - 5V=18:1)", 1.6, 10),
    curveWideband(12, 7, "   WB0   ", &CurveWB0, 0.4, 3.14),
    curveWideband(13, 8, "   WB1   ", &CurveWB1, 1.19, 2.92),
    curveWideband(14, 13, "   WB0a  ", &CurveWB0a, 0.4, 3.14),
    curveWideband(15, 14, "   WB1a  ", &CurveWB1a, 1.19, 2.92),
}};

enum class PressureRule : uint8_t { None, AutoMeter, BmFp, ZeroToFive, OneToFive };

struct PressureDevice {
  int32_t row;
  int32_t code;
  const char* name;
  double fullScale;  // psi
  PressureRule rule;
};

// Element i holds row i; row 0 is never offered.
inline constexpr std::array<PressureDevice, 7> PressureTable = {{
    {0, 0, "No Device                       ", 0, PressureRule::None},
    {1, 4, "AutoMeter   15 psi (0.5 - 4.5V) ", 15, PressureRule::AutoMeter},
    {2, 1, "AutoMeter   30 psi (0.5 - 4.5V) ", 30, PressureRule::AutoMeter},
    {3, 2, "AutoMeter 100 psi (0.5 - 4.5V)  ", 100, PressureRule::AutoMeter},
    {4, 5, "BM_fp       100 psi (1.0 - 5.0V)", 100, PressureRule::BmFp},
    {5, 3, "0-5V:        0-30 psi (0.0 - 5.0V) ", 30, PressureRule::ZeroToFive},
    {6, 6, "1-5V:      0-100 psi (1.0 - 5.0V) ", 100, PressureRule::OneToFive},
}};

// The table row with device index INDEX, or nullptr (wideband 1..15, pressure 0..6).
const WidebandDevice* widebandRow(int32_t index);
const PressureDevice* pressureRow(int32_t index);

// AFR of the nearest curve point (no interpolation); below LOWER 0, above UPPER 25.5.
double curveAfr(const AfrCurve& curve, double lower, double upper, double volts);
// The DIY controller's non-linear formula; 2.5 V gives 14.7.
double diyAfr(double volts);
// (v - 0.5) * (full scale / 4), held within 0..full scale and at most 99.9.
double autoMeterPsi(double volts, double fullScale);

// The device's reading for channel voltage VOLTS; a negative result counts as 0.
double widebandAfr(const WidebandDevice& device, double volts);
double pressurePsi(const PressureDevice& device, double volts);
// The user device's rising linear map between its two calibration points, in the device's unit.
double userDeviceValue(const UserDevice& device, double volts);

struct DeviceEntry {
  int32_t type = kDeviceTypeNone;
  int32_t index = 0;
  int32_t code = 0;
  std::string name;
};

constexpr int kDeviceListSize = 64;

// The devices the preferences dialog offers: "None", the wideband rows, the pressure rows 1..6,
// then the active user devices; entries from count on are empty (type -1).
struct DeviceList {
  std::array<DeviceEntry, kDeviceListSize> entries{};
  int count = 0;
};

DeviceList buildDeviceList(const std::array<UserDevice, kUserDeviceCount>& userDevices);

// The entry of a channel's device: the filled entry with TYPE and device INDEX (its row, or the
// user-device number); failing that the first with TYPE and device CODE; else 0 ("None").
// Wideband rows 1 and 2 share code 1, so the code alone would turn a DIY channel into TT-1.
int findDeviceEntry(const DeviceList& list, int32_t type, int32_t index, int32_t code);

}  // namespace arv
