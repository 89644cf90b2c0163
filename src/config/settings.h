// The program's persistent settings: one plain record whose fields are named after their
// configuration keys, holding the built-in values a setting keeps while its key is missing.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace arv {

constexpr int kUserDeviceCount = 16;
constexpr int kAdcChannelCount = 8;

// One user-defined linear sensor, keys [UDnACTIVE] ... [UDnPRECI].
struct UserDevice {
  int32_t active = 0;
  // Identifies the device in the device list; always the entry number n (not stored in the file).
  int32_t code = 0;
  std::string name = "-Available Device Entry-";
  std::string unit = "NEW";
  int32_t voltJ = 0;  // millivolts
  int32_t voltK = 5000;
  int32_t unitJ = 0;  // ten-thousandths of the unit
  int32_t unitK = 1000000;
  int32_t width = 4;
  int32_t preci = 4;
};

// The stored assignment of one auxiliary analogue channel, keys [ADnTYPE] ... [ADnFPPREF].
struct AdcChannelConfig {
  int32_t type = -1;  // -1 none, 0 wideband, 1 pressure sender, 2 user device
  int32_t insta = 0;  // device code, to find the device again in the device list
  int32_t index = 0;  // row in the device's table, or the user-device number
  std::string name = "None";
  int32_t filter = 100;  // weight in percent of the newest sample
  int32_t wbPref = 0;
  int32_t fpPref = 0;
};

inline std::array<UserDevice, kUserDeviceCount> initialUserDevices() {
  std::array<UserDevice, kUserDeviceCount> devices{};
  for (int n = 0; n < kUserDeviceCount; ++n) devices[n].code = n;
  return devices;
}

struct Settings {
  std::string port = "COM2";
  std::string dlog, dlogName, dlogPath;
  std::string play, playName, playPath;
  std::string learnVe, learnVeName, learnVePath;
  std::string newVe, newVeName, newVePath;
  std::string analysis, analysisName, analysisPath;
  int32_t temperScale = 1;
  int32_t lrnLwr = 75;
  int32_t lrnUpr = 110;
  int32_t lrnInp = 0;
  int32_t pbSpd = 50;
  int32_t rdln = 5800;
  int32_t rpmRange = 7000;
  int32_t mphRange = 120;
  int32_t kphOrMph = 0;
  int32_t smoothFac = 5;
  int32_t autoVSave = 0;
  int32_t autoVTime = 5;
  int32_t autoVShow = 1;
  int32_t knockAlert = 1;
  int32_t saveTrip = 0;
  int32_t bfrVssPpm = 0;
  int32_t bfrFlwCnst = 0;
  double totalPw = 0.0;
  double totalVss = 0.0;
  int32_t xPosMalf = -1;
  int32_t yPosMalf = -1;
  int32_t actvMalf = 0;
  int32_t xPosFbnk = -1;
  int32_t yPosFbnk = -1;
  int32_t actvFbnk = 0;
  int32_t xPosHwnd = -1;
  int32_t yPosHwnd = -1;
  int16_t flshBank = 0;
  int16_t flshVerify = 1;
  int16_t flshSetBank = 1;
  int16_t flshAction = 1;
  std::string flshBin, flshBinFile, flshBinPath;
  std::string readBin, readBinFile, readBinPath;
  int32_t anaSHeader = 0;
  int32_t anaCsv = 0;
  int32_t enterPause = 0;
  int32_t transType = 0;
  int32_t updateRate = 0;
  std::array<UserDevice, kUserDeviceCount> userDevices = initialUserDevices();
  std::array<AdcChannelConfig, kAdcChannelCount> adChannels{};

  // Derived from updateRate when the file is loaded: the display draws one frame out of
  // frameSkipCount + 1.
  int32_t frameSkipCount = 3;
};

// The frame-skip count for an update rate: 0 -> 3, 1 -> 2, 2 -> 1, 3 -> 0 (rates outside 0..3
// are taken as the nearer end).
constexpr int32_t frameSkipCount(int32_t updateRate) {
  if (updateRate < 0) return 3;
  if (updateRate > 3) return 0;
  return 3 - updateRate;
}

}  // namespace arv
