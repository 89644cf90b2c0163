// Conversions of the sensor devices and the device list.
#include "decoding/sensor_devices.h"

#include <algorithm>
#include <cmath>

namespace arv {

// Wideband indices start at 1, so index 1 is the first table row. Zero, negative or too large an
// index gives nullptr, which callers must check.
const WidebandDevice* widebandRow(int32_t index) {
  if (index < 1 || index > static_cast<int32_t>(WidebandTable.size())) return nullptr;
  return &WidebandTable[static_cast<size_t>(index - 1)];
}

// Unlike widebandRow, this counts from 0, so row 0 is a valid result.
const PressureDevice* pressureRow(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(PressureTable.size())) return nullptr;
  return &PressureTable[static_cast<size_t>(index)];
}

// A step lookup without interpolation; the points must rise in voltage. With points at 1, 2 and 3
// V, the middle one answers from 1.5 V up to, but not including, 2.5 V.
double curveAfr(const AfrCurve& curve, double lower, double upper, double volts) {
  if (volts < lower) return 0.0;
  if (volts > upper) return 25.5;
  // Each point covers from half-way to its lower neighbour up to half-way to its upper one.
  for (int k = 1; k + 1 < kCurvePoints; ++k) {
    const double here = curve[k].volts;
    const double from = here - (here - curve[k - 1].volts) / 2;
    const double to = here + (curve[k + 1].volts - here) / 2;
    if (volts >= from && volts < to) return curve[k].afr;
  }
  return 0.0;
}

// Works in the reciprocal of AFR, linear in voltage on either side of 2.5 V, where both branches
// meet at 14.7. At 2.0 V the result is about 12.17.
double diyAfr(double volts) {
  constexpr double kStoich = 0.06802721088435375;  // 1 / 14.7
  if (volts <= 1.0) return 0.0;
  if (volts <= 2.5) return 1.0 / ((2.5 - volts) * 0.028340964 + kStoich);
  if (volts < 3.0) return 1.0 / ((2.5 - volts) * 0.049034882 + kStoich);
  return 25.5;
}

double autoMeterPsi(double volts, double fullScale) {
  // The span runs from 0.5 to 4.5 V: with a full scale of 100, 2.5 V gives 50, and 4.5 V gives
  // 100, cut to 99.9.
  double psi = (volts - 0.5) * (fullScale / 4);
  psi = std::min(std::max(psi, 0.0), fullScale);
  return std::min(psi, 99.9);
}

double widebandAfr(const WidebandDevice& device, double volts) {
  double afr = 0.0;
  switch (device.rule) {
    case WidebandRule::Linear:
      afr = volts * device.slope + device.offset;
      break;
    case WidebandRule::Diy:
      afr = diyAfr(volts);
      break;
    case WidebandRule::Curve:
      // Only this rule dereferences the curve, so a Curve row must have one.
      afr = curveAfr(*device.curve, device.lower, device.upper, volts);
      break;
  }
  return afr < 0.0 ? 0.0 : afr;
}

double pressurePsi(const PressureDevice& device, double volts) {
  double psi = 0.0;
  switch (device.rule) {
    case PressureRule::None:
      break;
    case PressureRule::AutoMeter:
      psi = autoMeterPsi(volts, device.fullScale);
      break;
    case PressureRule::BmFp:
      psi = std::min(std::max((volts - 1.004) * 24.908668, 0.0), 99.9);
      break;
    case PressureRule::ZeroToFive:
      // Reaches 30 at 5 V unless the full scale is lower; a negative voltage is caught by the
      // final return.
      psi = std::min(volts * 6, device.fullScale);
      break;
    case PressureRule::OneToFive:
      psi = std::min(std::max((volts - 1) * 25, 0.0), 99.9);
      break;
  }
  return psi < 0.0 ? 0.0 : psi;
}

// Calibration voltages are in millivolts and units in ten-thousandths. With 0..5000 mV mapped to
// 0..1000000, 2.5 V gives 500000, returned as 50.
double userDeviceValue(const UserDevice& device, double volts) {
  const double low = std::min(device.unitJ, device.unitK);
  const double high = std::max(device.unitJ, device.unitK);
  const double lowVolts = std::min(device.voltJ, device.voltK);
  const double mv = volts * 1000;
  double value;
  if (device.voltJ == device.voltK) {
    // Both points at one voltage: the map is a step there (the slope would be infinite).
    value = mv < lowVolts ? low : high;
  } else {
    const double slope = std::fabs(static_cast<double>(device.unitK) - device.unitJ) /
                         std::fabs(static_cast<double>(device.voltK) - device.voltJ);
    value = std::clamp(low + slope * (mv - lowVolts), low, high);
  }
  return value / 10000;
}

DeviceList buildDeviceList(const std::array<UserDevice, kUserDeviceCount>& userDevices) {
  DeviceList list;
  int at = 0;
  // None must stay at entry 0, since findDeviceEntry returns 0 when nothing matches.
  list.entries[at++] = {kDeviceTypeNone, -1, 0, "None"};
  for (const WidebandDevice& d : WidebandTable) {
    list.entries[at++] = {kDeviceTypeWideband, d.row, d.code, d.name};
  }
  for (size_t row = 1; row < PressureTable.size(); ++row) {
    const PressureDevice& d = PressureTable[row];
    list.entries[at++] = {kDeviceTypePressure, d.row, d.code, d.name};
  }
  for (int n = 0; n < kUserDeviceCount; ++n) {
    const UserDevice& d = userDevices[static_cast<size_t>(n)];
    // Stores the slot number n, not the list position, so inactive devices in between do not shift
    // the index.
    if (d.active != 0) list.entries[at++] = {kDeviceTypeUser, n, d.code, d.name};
  }
  list.count = at;
  return list;
}

int findDeviceEntry(const DeviceList& list, int32_t type, int32_t index, int32_t code) {
  // The index is tried over the whole list before any code, so a later index match beats an
  // earlier code match.
  for (int i = 0; i < list.count; ++i) {
    const DeviceEntry& e = list.entries[static_cast<size_t>(i)];
    if (e.type == type && e.index == index) return i;
  }
  for (int i = 0; i < list.count; ++i) {
    const DeviceEntry& e = list.entries[static_cast<size_t>(i)];
    if (e.type == type && e.code == code) return i;
  }
  return 0;
}

}  // namespace arv
