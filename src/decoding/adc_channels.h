// The eight auxiliary analogue channels at run time: their conversion from payload counts through
// the assigned sensor device and the smoothing filter, their names and value texts, and the two
// preferred channels that give the wideband AFR and the fuel pressure.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "config/settings.h"
#include "decoding/sensor_devices.h"

namespace arv {

// Volts per count of a channel; a reading also carries a fixed 0.004 V offset.
constexpr double kChannelVoltsPerCount = 0.004887585532746823;  // 5 / 1023
constexpr double kChannelVoltsOffset = 0.004;

// One channel as the displays and dumps use it, rebuilt from its AdcChannelConfig.
struct AdcChannel {
  bool active = false;  // a device is assigned (type is not -1)
  int32_t type = kDeviceTypeNone;
  int32_t code = 0;
  int32_t index = 0;
  int32_t filter = 100;
  bool wbPref = false;
  bool fpPref = false;
  std::string shortName;  // "WB_n", "PSI_n" or the user device's unit and "_n"
  double value = 0.0;     // the filtered value
  std::string valueText;
  int displayWidth = 0;  // the longer of shortName and valueText
};

// The channels and the preferred inputs; one per program (plus one per dump, which converts
// every channel).
struct ChannelState {
  std::array<AdcChannel, kAdcChannelCount> channels{};
  int preferredWidebandChannel = -1;  // -1: no preferred wideband channel
  int preferredFuelPressureChannel = -1;
  std::string preferredWidebandName;  // first 12 characters of the channel's device name
  std::string preferredFuelPressureName;
  double preferredWideband = 0.0;      // PreferredWideband, shown as WB
  double preferredFuelPressure = 0.0;  // PreferredFuelPressure
};

// Channel N's raw count and voltage in a 273-byte payload.
int channelRaw(const uint8_t* payload, int channel);
double channelVolts(const uint8_t* payload, int channel);

// The smoothing filter: PERCENT of the new value plus the rest of the old one; 100 or more takes
// the new value as is, 0 or less counts as 1.
double channelFilter(double newValue, double oldValue, int32_t percent);

// The channel's unfiltered reading at VOLTS through its device; 0 for an unknown device.
double channelReading(const AdcChannel& channel, double volts,
                      const std::array<UserDevice, kUserDeviceCount>& userDevices);

// Converts the channels of one frame: every active one when ALL is set (the dumps), otherwise
// only those marked as preferred inputs (the frame dispatch). Updates the filtered values,
// texts, widths and the preferred values.
void convertChannels(ChannelState& state, const uint8_t* payload,
                     const std::array<UserDevice, kUserDeviceCount>& userDevices, bool all);

// The channel set-up from the stored assignments: flags, short names and preferred channels;
// filtered values and texts start again. A kind left without a preferred channel reads 0.
void setUpChannels(ChannelState& state, const Settings& settings);

// After the user devices changed: a channel on a user device still in use takes the device's
// current name, one on a device no longer in use is reset to none and loses its preferred
// marks; then the device list is rebuilt. The channel set-up from the settings follows.
void releaseUserDeviceChannels(Settings& settings, DeviceList& deviceList);

}  // namespace arv
