// Conversion, naming and set-up of the auxiliary analogue channels.
#include "decoding/adc_channels.h"

#include <algorithm>

#include "config/number_text.h"
#include "protocol/payload_fields.h"

namespace arv {

namespace {

constexpr size_t kPreferredNameLength = 12;

// Null covers both a channel of another type and a user-device number outside 0..15, so callers
// use one test for kind and range. The entry's `active` field is not looked at here.
const UserDevice* userDeviceOf(const AdcChannel& channel,
                               const std::array<UserDevice, kUserDeviceCount>& userDevices) {
  if (channel.type != kDeviceTypeUser || channel.index < 0 || channel.index >= kUserDeviceCount) {
    return nullptr;
  }
  return &userDevices[static_cast<size_t>(channel.index)];
}

// N is the zero-based channel number. A unit shorter than four characters is padded on the left,
// so "V" on channel 3 gives "   V_3"; a longer unit is kept whole.
std::string shortNameOf(int32_t type, const std::string& unit, int n) {
  const std::string number = std::to_string(n);
  switch (type) {
    case kDeviceTypeWideband:
      return "WB_" + number;
    case kDeviceTypePressure:
      return "PSI_" + number;
    case kDeviceTypeUser: {
      std::string name = unit;  // "%*s_%d" with width 4
      if (name.size() < 4) name.insert(0, 4 - name.size(), ' ');
      return name + "_" + number;
    }
    default:
      return "";
  }
}

// Assigning a default record also restores the filter of 100 and clears both preferred marks, so
// no part of the old assignment stays behind.
void resetToNone(AdcChannelConfig& config) { config = AdcChannelConfig{}; }

}  // namespace

// Each channel takes two payload bytes, so channel 3 starts 6 bytes after the first. CHANNEL is
// not range-checked and must be within 0..7.
int channelRaw(const uint8_t* payload, int channel) {
  return payloadWord(payload, field::kAdcChannels + 2 * channel);
}

// A count of 512 gives 512 * 5 / 1023 + 0.004, about 2.506 V.
double channelVolts(const uint8_t* payload, int channel) {
  return channelRaw(payload, channel) * kChannelVoltsPerCount + kChannelVoltsOffset;
}

double channelFilter(double newValue, double oldValue, int32_t percent) {
  if (percent >= 100) return newValue;
  // With a weight of 0 the old value would never move, so at least 1 % of each new reading gets
  // in. At 25 %, a new 14 over an old 12 gives 3.5 + 9 = 12.5.
  if (percent <= 0) percent = 1;
  return newValue * percent / 100 + oldValue * (100 - percent) / 100;
}

double channelReading(const AdcChannel& channel, double volts,
                      const std::array<UserDevice, kUserDeviceCount>& userDevices) {
  switch (channel.type) {
    case kDeviceTypeWideband:
      if (const WidebandDevice* d = widebandRow(channel.index)) return widebandAfr(*d, volts);
      return 0.0;
    case kDeviceTypePressure:
      if (const PressureDevice* d = pressureRow(channel.index)) return pressurePsi(*d, volts);
      return 0.0;
    case kDeviceTypeUser:
      if (const UserDevice* d = userDeviceOf(channel, userDevices)) {
        return userDeviceValue(*d, volts);
      }
      return 0.0;
    default:
      return 0.0;
  }
}

void convertChannels(ChannelState& state, const uint8_t* payload,
                     const std::array<UserDevice, kUserDeviceCount>& userDevices, bool all) {
  for (int n = 0; n < kAdcChannelCount; ++n) {
    AdcChannel& ch = state.channels[static_cast<size_t>(n)];
    // Without ALL, an active channel that is not preferred keeps its earlier value and text.
    if (!ch.active || !(all || ch.wbPref || ch.fpPref)) continue;
    const double reading = channelReading(ch, channelVolts(payload, n), userDevices);
    // The old value is the previous filtered one, which is 0 after set-up: at 50 % a steady 14
    // first reads 7, then 10.5, and closes in from there.
    ch.value = channelFilter(reading, ch.value, ch.filter);
    if (const UserDevice* d = userDeviceOf(ch, userDevices)) {
      // The 1 added to the field width is for the decimal point: width 4 and 4 places give nine
      // characters, so 12.5 becomes "  12.5000".
      ch.valueText = formatFixed(ch.value, d->width + d->preci + 1, d->preci);
    } else {
      ch.valueText = formatFixed(ch.value, 4, 1);
    }
    ch.displayWidth = static_cast<int>(std::max(ch.shortName.size(), ch.valueText.size()));
    if (n == state.preferredWidebandChannel) {
      state.preferredWideband = ch.value;
    } else if (n == state.preferredFuelPressureChannel) {
      state.preferredFuelPressure = ch.value;
    }
  }
}

void setUpChannels(ChannelState& state, const Settings& settings) {
  state.preferredWidebandChannel = -1;
  state.preferredFuelPressureChannel = -1;
  state.preferredWidebandName.clear();
  state.preferredFuelPressureName.clear();
  for (int n = 0; n < kAdcChannelCount; ++n) {
    const AdcChannelConfig& config = settings.adChannels[static_cast<size_t>(n)];
    AdcChannel& ch = state.channels[static_cast<size_t>(n)];
    // The reset comes before the test for an assignment, so a channel whose device was taken away
    // becomes inactive instead of keeping its old state.
    ch = AdcChannel{};
    if (config.type == kDeviceTypeNone) continue;
    ch.active = true;
    ch.type = config.type;
    ch.code = config.insta;
    ch.index = config.index;
    ch.filter = config.filter;
    ch.wbPref = config.wbPref != 0;
    ch.fpPref = config.fpPref != 0;
    // The loop runs upwards and overwrites, so if several channels carry the same mark the
    // highest-numbered one is used.
    if (ch.wbPref) {
      state.preferredWidebandChannel = n;
      state.preferredWidebandName = config.name.substr(0, kPreferredNameLength);
    }
    if (ch.fpPref) {
      state.preferredFuelPressureChannel = n;
      state.preferredFuelPressureName = config.name.substr(0, kPreferredNameLength);
    }
    // This lookup reads the type and index of `ch`, so it must follow the copying above. For other
    // device types it gives null, and the short name then ignores the empty unit.
    const UserDevice* device = userDeviceOf(ch, settings.userDevices);
    ch.shortName = shortNameOf(ch.type, device ? device->unit : std::string(), n);
    ch.displayWidth = static_cast<int>(ch.shortName.size());
  }
  // A value left over from a channel that is gone would read as a live measurement.
  if (state.preferredWidebandChannel < 0) state.preferredWideband = 0.0;
  if (state.preferredFuelPressureChannel < 0) state.preferredFuelPressure = 0.0;
}

void releaseUserDeviceChannels(Settings& settings, DeviceList& deviceList) {
  for (AdcChannelConfig& config : settings.adChannels) {
    if (config.type != kDeviceTypeUser) continue;
    // The range test must come before the array access, since the index comes from stored
    // settings. An index outside the table is handled like a device no longer in use.
    const bool known = config.index >= 0 && config.index < kUserDeviceCount;
    if (known && settings.userDevices[static_cast<size_t>(config.index)].active != 0) {
      config.name = settings.userDevices[static_cast<size_t>(config.index)].name;
      continue;
    }
    resetToNone(config);
  }
  deviceList = buildDeviceList(settings.userDevices);
}

}  // namespace arv
