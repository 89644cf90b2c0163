// The sensor devices: wideband curves (nearest point, limits, the WB0a step), the linear and DIY
// wideband rows, the pressure senders, the user devices' rising map, and the device list.
#include "decoding/sensor_devices.h"

#include <gtest/gtest.h>

#include <string>

namespace arv {
namespace {

// Feeds known voltages into known table rows and compares the results with expected figures.
// Wideband cases go through one helper, which finds the row and then asks for its AFR; the
// pressure and user devices have loops of their own. The last test builds the device list from a
// set of user devices and looks entries up again by type, index and code. The tests share no
// state, so they can run in any order.
struct ReadingCase {
  int row;
  double volts;
  double expected;
};

// A missing row ends just this call, because ASSERT_NE returns from the function it stands in; the
// caller's loop goes on with its next case. For the same reason the helper has to return void.
void expectWideband(const ReadingCase& c) {
  const WidebandDevice* device = widebandRow(c.row);
  ASSERT_NE(device, nullptr) << c.row;
  EXPECT_NEAR(widebandAfr(*device, c.volts), c.expected, 1e-9)
      << device->name << " at " << c.volts << " V";
}

// WB0a reads 0.4 below WB0 at the ends (9.6 against 10.0 at 0.4 V), but 0.5 below around point 80:
// 2.922 V gives 17.4 against 17.9. Those cases catch a mix-up of the two curves' voltages.
TEST(SensorDevicesTest, curveRowsGiveTheNearestPointsAfr) {
  const ReadingCase cases[] = {
      // WB0 (row 12)
      {12, 0.39, 0.0},
      {12, 0.4, 10.0},
      {12, 0.44, 10.1},
      {12, 2.5, 14.8},
      {12, 2.915, 17.8},
      {12, 2.922, 17.9},
      {12, 2.932, 18.0},
      {12, 3.14, 20.0},
      {12, 3.2, 25.5},
      // WB0a (row 14): starts at 9.6, and its point 80 sits at 2.93 V
      {14, 0.4, 9.6},
      {14, 2.922, 17.4},
      {14, 2.932, 17.5},
      {14, 3.14, 19.6},
      // WB1 (row 13) and WB1a (row 15), with the repeated 2.69 V
      {13, 1.18, 0.0},
      {13, 1.19, 10.0},
      {13, 2.51, 14.7},
      {13, 2.687, 16.7},
      {13, 2.69, 16.8},
      {13, 2.918, 20.0},
      {13, 2.93, 25.5},
      {15, 2.69, 16.4},
      {15, 2.918, 19.6},
      // Zeitronix (row 9)
      {9, 0.40, 0.0},
      {9, 0.41, 10.0},
      {9, 2.5, 14.7},
      {9, 3.105, 19.7},
      {9, 3.13, 20.0},
      {9, 3.14, 25.5},
      // FJO (row 3)
      {3, 0.79, 0.0},
      {3, 0.8, 10.0},
      {3, 1.0, 10.5},
      {3, 2.5, 14.7},
      {3, 3.1, 20.0},
      {3, 3.11, 25.5},
  };
  for (const ReadingCase& c : cases) expectWideband(c);
}

TEST(SensorDevicesTest, wb0aDiffersFromWb0OnlyAtPoint80) {
  for (int k = 0; k < kCurvePoints; ++k) {
    if (k == 80) continue;
    EXPECT_EQ(CurveWB0a[k].volts, CurveWB0[k].volts) << k;
  }
  EXPECT_EQ(CurveWB0[80].volts, 2.92);
  EXPECT_EQ(CurveWB0a[80].volts, 2.93);
  EXPECT_EQ(CurveWB0a[101].afr, 19.6);
  EXPECT_EQ(CurveWB0[102].afr, 25.5);
  // By distance alone 3.2 V would not reach a point at 99.9 V, so the 25.5 expected there depends
  // on the limit above the curve.
  EXPECT_EQ(CurveWB0[102].volts, 99.9);
}

TEST(SensorDevicesTest, linearAndDiyRows) {
  // Count 512 on a 0 to 1023 scale of 5 V, plus 0.004: about 2.5064 V, which the row's 2 AFR per
  // volt from 10 turns into 15.013.
  const double tt1At512 = 512 * 5.0 / 1023 + 0.004;
  // The DIY row is linear in 1/AFR around 14.7 at 2.5 V, with a different slope on each side. At
  // 2.0 V that is 1 / (0.01417 + 0.06803), about 12.17; at 1.0 V and 3.0 V the fixed limits 0.0
  // and 25.5 apply.
  const ReadingCase cases[] = {
      {1, tt1At512, tt1At512 * 2 + 10},  // about 15.01
      {1, 0.004, 10.008},
      {4, 5.004, 20.008},
      {5, 2.0, 11.8},
      {7, 5.0, 22.39},
      {10, 1.0, 11.6},
      {11, 5.0, 18.0},
      // DIY (row 2)
      {2, 1.0, 0.0},
      {2, 2.5, 14.7},
      {2, 2.0, 1.0 / (0.5 * 0.028340964 + 1 / 14.7)},
      {2, 2.9, 1.0 / (-0.4 * 0.049034882 + 1 / 14.7)},
      {2, 3.0, 25.5},
  };
  for (const ReadingCase& c : cases) expectWideband(c);
  EXPECT_NEAR(widebandAfr(*widebandRow(1), tt1At512), 15.01, 0.005);
}

TEST(SensorDevicesTest, pressureSenders) {
  // Row 1 spreads 15 psi over 0.5 to 4.5 V, so 2.5 V gives 2 / 4 * 15 = 7.5. The 100 psi rows stop
  // at 99.9, and row 0 exists but gives 0.
  const ReadingCase cases[] = {
      {1, 2.5, 7.5},   {1, 0.3, 0.0},  {1, 4.9, 15.0},
      {2, 4.5, 30.0},  {3, 4.5, 99.9}, {3, 2.5, 50.0},
      {4, 1.004, 0.0}, {4, 0.5, 0.0},  {4, 5.004, 4 * 24.908668},
      {4, 5.1, 99.9},  {5, 2.0, 12.0}, {5, 5.004, 30.0},
      {6, 0.5, 0.0},   {6, 3.0, 50.0}, {6, 5.004, 99.9},
      {0, 3.0, 0.0},
  };
  for (const ReadingCase& c : cases) {
    const PressureDevice* device = pressureRow(c.row);
    // Here a missing row ends the whole test, since the assertion stands in the test body.
    ASSERT_NE(device, nullptr);
    EXPECT_NEAR(pressurePsi(*device, c.volts), c.expected, 1e-9)
        << device->name << " at " << c.volts << " V";
  }
}

// Wideband rows run from 1 to 15, while pressure rows start at 0. A row number is not its code:
// row 15 has code 14.
TEST(SensorDevicesTest, rowsOutsideTheTablesAreNotFound) {
  EXPECT_EQ(widebandRow(0), nullptr);
  EXPECT_EQ(widebandRow(16), nullptr);
  EXPECT_EQ(pressureRow(-1), nullptr);
  EXPECT_EQ(pressureRow(7), nullptr);
  EXPECT_EQ(widebandRow(15)->code, 14);
}

// Voltages are in thousandths and units in ten-thousandths: 5000 means 5 V and 1000000 means
// 100.0.
UserDevice device(int voltJ, int voltK, int unitJ, int unitK) {
  UserDevice d;
  d.voltJ = voltJ;
  d.voltK = voltK;
  d.unitJ = unitJ;
  d.unitK = unitK;
  return d;
}

TEST(SensorDevicesTest, userDeviceMapAlwaysRisesWithinItsPoints) {
  struct Case {
    UserDevice device;
    double volts;
    double expected;
  };
  // Between the points the value is interpolated: 2.5 V lies halfway from 1 to 4 V, so -5 to 25
  // gives 10. With equal voltages there is no span to divide by; readings below take the lower
  // unit and the voltage itself takes the upper one.
  const Case cases[] = {
      {device(0, 5000, 0, 1000000), 2.5, 50.0},
      {device(5000, 0, 0, 1000000), 2.5, 50.0},  // reversed voltages still rise
      {device(5000, 0, 1000000, 0), 1.0, 20.0},
      {device(1000, 4000, -50000, 250000), 0.5, -5.0},  // held at the lower value
      {device(1000, 4000, -50000, 250000), 4.5, 25.0},  // held at the upper value
      {device(1000, 4000, -50000, 250000), 2.5, 10.0},
      {device(2000, 2000, 0, 10000), 1.9, 0.0},  // both points at one voltage: a step
      {device(2000, 2000, 0, 10000), 2.0, 1.0},
      {device(2000, 2000, 30000, 30000), 2.0, 3.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(userDeviceValue(c.device, c.volts), c.expected, 1e-9)
        << c.device.voltJ << "/" << c.device.voltK << " at " << c.volts;
  }
}

TEST(SensorDevicesTest, deviceListOrderAndLookup) {
  std::array<UserDevice, kUserDeviceCount> users = initialUserDevices();
  users[3].active = 1;
  users[3].name = "Oil pressure";
  users[9].active = 1;
  users[9].name = "EGT";
  const DeviceList list = buildDeviceList(users);

  // One "None" entry, 15 wideband rows, 6 pressure rows and the 2 active users. The fixed
  // positions checked below rest on this order, so a wrong count stops the test.
  ASSERT_EQ(list.count, 1 + 15 + 6 + 2);
  EXPECT_EQ(list.entries[0].name, "None");
  EXPECT_EQ(list.entries[0].type, kDeviceTypeNone);
  EXPECT_EQ(list.entries[0].index, -1);
  EXPECT_EQ(list.entries[1].name, "TT-1 WB      (0V=10:1 - 5V=20:1)");
  EXPECT_EQ(list.entries[15].name, "   WB1a  ");
  EXPECT_EQ(list.entries[15].index, 15);
  EXPECT_EQ(list.entries[16].type, kDeviceTypePressure);
  EXPECT_EQ(list.entries[16].index, 1);
  EXPECT_EQ(list.entries[16].name, "AutoMeter   15 psi (0.5 - 4.5V) ");
  EXPECT_EQ(list.entries[21].name, "1-5V:      0-100 psi (1.0 - 5.0V) ");
  EXPECT_EQ(list.entries[22].type, kDeviceTypeUser);
  EXPECT_EQ(list.entries[22].index, 3);
  EXPECT_EQ(list.entries[22].code, 3);
  EXPECT_EQ(list.entries[22].name, "Oil pressure");
  EXPECT_EQ(list.entries[23].index, 9);
  EXPECT_EQ(list.entries[24].type, kDeviceTypeNone);
  EXPECT_EQ(list.entries[63].type, kDeviceTypeNone);

  struct Case {
    int32_t type, index, code;
    int entry;
  };
  // The row index is tried before the code. DIY has index 2 and code 1; a search by code first
  // would stop at TT-1. A device that is not in the list gives entry 0, "None".
  const Case cases[] = {
      {kDeviceTypeWideband, 14, 13, 14},  // WB0a
      {kDeviceTypeWideband, 1, 1, 1},     // TT-1
      {kDeviceTypeWideband, 2, 1, 2},     // DIY shares TT-1's code and still finds its own row
      {kDeviceTypeWideband, 0, 1, 1},     // no row stored: found by its code
      {kDeviceTypePressure, 1, 4, 16},   {kDeviceTypeUser, 9, 9, 23},
      {kDeviceTypeUser, 4, 4, 0},  // not in use
      {kDeviceTypeNone, 0, 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findDeviceEntry(list, c.type, c.index, c.code), c.entry)
        << c.type << " " << c.index << " " << c.code;
  }
}

}  // namespace
}  // namespace arv
