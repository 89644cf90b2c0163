// The auxiliary channels: counts and volts from the payload, the filter, which channels a frame
// converts, value texts and widths, the set-up with its names and preferred channels, and the
// release of channels whose user device went away.
#include <gtest/gtest.h>

#include <string>

#include "acquisition/data_frame.h"
#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "decoding/sensor_devices.h"

namespace arv {
namespace {

// Writes a channel's count as a high and low byte pair starting at byte 257, two bytes per
// channel. Channel 5 lands in bytes 267 and 268.
void setRaw(DataFrame& payload, int channel, int raw) {
  payload[static_cast<size_t>(257 + 2 * channel)] = static_cast<uint8_t>(raw >> 8);
  payload[static_cast<size_t>(258 + 2 * channel)] = static_cast<uint8_t>(raw & 0xFF);
}

// The expected volts, kept apart from the code under test: 1023 counts span 5 V, plus an offset of
// 0.004 V. A count of 512 gives about 2.506 V.
double voltsOf(int raw) { return raw * 5.0 / 1023 + 0.004; }

// Writes the same number to index and insta. The default filter of 100 takes each new sample
// whole, and neither preference is set unless asked for.
void assign(Settings& s, int channel, int32_t type, int32_t index, const std::string& name,
            int32_t filter = 100, int32_t wbPref = 0, int32_t fpPref = 0) {
  AdcChannelConfig& c = s.adChannels[static_cast<size_t>(channel)];
  c.type = type;
  c.index = index;
  c.insta = index;
  c.name = name;
  c.filter = filter;
  c.wbPref = wbPref;
  c.fpPref = fpPref;
}

TEST(ChannelsTest, countIsHighByteThenLowByteOfTheChannelsPair) {
  DataFrame payload{};
  setRaw(payload, 5, 0x0203);
  setRaw(payload, 7, 1023);
  // 0x0203 is 2 * 256 + 3 = 515; swapped bytes would give 770. Channel 4 must stay 0, which
  // catches an offset that is one pair too low.
  EXPECT_EQ(channelRaw(payload.data(), 5), 515);
  EXPECT_EQ(channelRaw(payload.data(), 4), 0);
  EXPECT_EQ(payload[271], 0x03);
  EXPECT_EQ(channelRaw(payload.data(), 7), 1023);
  EXPECT_DOUBLE_EQ(channelVolts(payload.data(), 0), 0.004);
  EXPECT_NEAR(channelVolts(payload.data(), 7), 5.004, 1e-12);
}

TEST(ChannelsTest, filterWeighsTheNewestSample) {
  struct Case {
    int percent;
    double expected;
  };
  // The percentage is the newest sample's share and is held to 1 to 100. With 20 new and 10 old,
  // 50 gives 15, while 0 and -5 act like 1 and give 10 + 0.1, so the value keeps moving at any
  // setting.
  const Case cases[] = {{50, 15.0}, {0, 10.1},   {-5, 10.1}, {1, 10.1},
                        {90, 19.0}, {100, 20.0}, {150, 20.0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(channelFilter(20.0, 10.0, c.percent), c.expected, 1e-12) << c.percent;
  }
}

class ChannelStateTest : public ::testing::Test {
 protected:
  // Channel 0 is the preferred wideband, channel 1 the preferred fuel pressure, and channel 2 a
  // user device without a preference. Channel 3 gets a count but no device, so a conversion of it
  // would be noticed.
  void SetUp() override {
    settings.userDevices[3].active = 1;
    settings.userDevices[3].name = "Oil pressure sender";
    settings.userDevices[3].unit = "BAR";
    settings.userDevices[3].preci = 3;
    settings.userDevices[3].width = 4;
    assign(settings, 0, kDeviceTypeWideband, 1, "TT-1 WB      (0V=10:1 - 5V=20:1)", 100, 1, 0);
    assign(settings, 1, kDeviceTypePressure, 1, "AutoMeter   15 psi (0.5 - 4.5V) ", 100, 0, 1);
    assign(settings, 2, kDeviceTypeUser, 3, "Oil pressure sender");
    setRaw(payload, 0, 512);
    setRaw(payload, 1, 512);
    setRaw(payload, 2, 512);
    setRaw(payload, 3, 512);
  }

  // With all false this converts the preferred channels and leaves the others alone. The state
  // carries over between calls, which the filter relies on.
  void convert(bool all) { convertChannels(state, payload.data(), settings.userDevices, all); }

  Settings settings;
  ChannelState state;
  DataFrame payload{};
};

TEST_F(ChannelStateTest, setUpNamesChannelsAndFindsThePreferredOnes) {
  settings.userDevices[3].unit = "NEW";
  assign(settings, 6, kDeviceTypeUser, 3, "x");
  // Replaces "NEW" before the set-up runs. Channels 2 and 6 share this device, so the later value
  // shows in both short names.
  settings.userDevices[3].unit = "ABCD";
  assign(settings, 4, kDeviceTypePressure, 6, "1-5V");
  setUpChannels(state, settings);
  EXPECT_EQ(state.channels[0].shortName, "WB_0");
  EXPECT_EQ(state.channels[1].shortName, "PSI_1");
  EXPECT_EQ(state.channels[2].shortName, "ABCD_2");
  EXPECT_EQ(state.channels[4].shortName, "PSI_4");
  EXPECT_FALSE(state.channels[3].active);
  EXPECT_TRUE(state.channels[6].active);
  EXPECT_EQ(state.channels[1].displayWidth, 5);
  EXPECT_EQ(state.preferredWidebandChannel, 0);
  // The name is cut to its first 12 characters, trailing blanks included: "TT-1 WB" is 7
  // characters plus 5 blanks.
  EXPECT_EQ(state.preferredWidebandName, "TT-1 WB     ");
  EXPECT_EQ(state.preferredFuelPressureChannel, 1);
  EXPECT_EQ(state.preferredFuelPressureName, "AutoMeter   ");

  // A three-letter unit gets a leading blank, giving " NEW_6" the same length as "ABCD_2". The
  // change reaches the short name when the set-up is run again.
  settings.userDevices[3].unit = "NEW";
  setUpChannels(state, settings);
  EXPECT_EQ(state.channels[6].shortName, " NEW_6");
}

TEST_F(ChannelStateTest, frameDispatchConvertsOnlyThePreferredChannels) {
  setUpChannels(state, settings);
  convert(false);
  const double v = voltsOf(512);
  // The device runs from 10 at 0 V to 20 at 5 V, so 2.506 V reads 15.01. The pressure sender
  // covers 15 psi over the 4 V above 0.5 V and reads about 7.52.
  EXPECT_NEAR(state.preferredWideband, v * 2 + 10, 1e-9);
  EXPECT_NEAR(state.preferredWideband, 15.01, 0.005);
  EXPECT_NEAR(state.preferredFuelPressure, (v - 0.5) * 15 / 4, 1e-9);
  EXPECT_EQ(state.channels[0].valueText, "15.0");
  EXPECT_EQ(state.channels[1].valueText, " 7.5");
  EXPECT_EQ(state.channels[2].valueText, "");
  EXPECT_EQ(state.channels[2].value, 0.0);

  convert(true);
  // 0..5000 mV to 0..100 BAR, "%*.*f" with width 4 + 3 + 1 and 3 places.
  EXPECT_NEAR(state.channels[2].value, v * 20, 1e-9);
  // 2.506 V * 20 is 50.129, six characters in a field of eight, hence the two leading blanks.
  EXPECT_EQ(state.channels[2].valueText, "  50.129");
  EXPECT_EQ(state.channels[2].displayWidth, 8);
  EXPECT_EQ(state.channels[3].valueText, "");  // no device: never converted
}

TEST_F(ChannelStateTest, higherNumberedPreferredWidebandFeedsWb) {
  assign(settings, 2, kDeviceTypeWideband, 1, "first", 100, 1, 0);
  assign(settings, 5, kDeviceTypeWideband, 5, "second", 100, 1, 0);
  assign(settings, 0, kDeviceTypeNone, 0, "None");
  // Channel 2 keeps its count of 512 while channel 5 drops to 0, so the value tells which channel
  // was used. Both are marked as preferred, and the higher number wins.
  setRaw(payload, 5, 0);
  setUpChannels(state, settings);
  EXPECT_EQ(state.preferredWidebandChannel, 5);
  EXPECT_EQ(state.preferredWidebandName, "second");
  convert(false);
  EXPECT_NEAR(state.preferredWideband, 0.004 * 1.4 + 9, 1e-9);  // AFX on channel 5
}

TEST_F(ChannelStateTest, filteredValuesCarryOverUntilTheNextSetUp) {
  settings.adChannels[1].filter = 50;
  setUpChannels(state, settings);
  setRaw(payload, 1, 0);  // 0.004 V: 0 psi
  convert(false);
  EXPECT_EQ(state.preferredFuelPressure, 0.0);
  // 5.004 V is past the sender's 4.5 V end, so the reading is held at 15 and not extrapolated to
  // 16.9. Half of the way from 0 gives 7.5, and converting the same frame again gives 7.5 + 3.75 =
  // 11.25.
  setRaw(payload, 1, 1023);  // 5.004 V: 15 psi, half of it taken
  convert(false);
  EXPECT_NEAR(state.preferredFuelPressure, 7.5, 1e-9);
  convert(false);
  EXPECT_NEAR(state.preferredFuelPressure, 11.25, 1e-9);

  // The set-up clears the stored value, so the next sample starts from 0 again and gives 7.5; from
  // the old 11.25 it would give 13.125.
  setUpChannels(state, settings);
  EXPECT_EQ(state.channels[1].value, 0.0);
  EXPECT_EQ(state.channels[1].valueText, "");
  convert(false);
  EXPECT_NEAR(state.preferredFuelPressure, 7.5, 1e-9);
}

TEST_F(ChannelStateTest, unknownDeviceRowsReadZero) {
  // Three kinds of bad assignment: a wideband row that is not there, a user device beyond the 16,
  // and an unknown type. The counts of 700 make sure a zero result does not come from a zero
  // input. The text is " 0.0" and not blank, so these channels are still converted.
  assign(settings, 4, kDeviceTypeWideband, 0, "bad row");
  assign(settings, 5, kDeviceTypeUser, 40, "bad device");
  assign(settings, 6, 7, 1, "bad type");
  setRaw(payload, 4, 700);
  setRaw(payload, 5, 700);
  setRaw(payload, 6, 700);
  setUpChannels(state, settings);
  convert(true);
  for (int n : {4, 5, 6}) {
    EXPECT_EQ(state.channels[static_cast<size_t>(n)].value, 0.0) << n;
    EXPECT_EQ(state.channels[static_cast<size_t>(n)].valueText, " 0.0") << n;
  }
}

TEST_F(ChannelStateTest, noPreferredChannelLeavesTheValuesAtZero) {
  setUpChannels(state, settings);
  convert(false);
  // Without a value above zero here, the zeros checked below would prove nothing about the set-up
  // clearing them.
  ASSERT_GT(state.preferredWideband, 0.0);
  settings.adChannels[0].wbPref = 0;
  // Channel 1 keeps its preference flag but loses its device, and that is enough to drop it.
  // Channel 0 is the opposite case: the device stays and the flag goes.
  settings.adChannels[1].type = kDeviceTypeNone;
  setUpChannels(state, settings);
  EXPECT_EQ(state.preferredWidebandChannel, -1);
  EXPECT_EQ(state.preferredFuelPressureChannel, -1);
  EXPECT_EQ(state.preferredWideband, 0.0);
  EXPECT_EQ(state.preferredFuelPressure, 0.0);
  convert(false);
  EXPECT_EQ(state.preferredWideband, 0.0);
}

TEST_F(ChannelStateTest, deletedUserDeviceReleasesItsChannel) {
  settings.userDevices[9].active = 1;
  settings.userDevices[9].name = "EGT probe";
  // A user device can be the preferred channel too. The filter of 40 and the preference differ
  // from the defaults, so the release has something to reset.
  assign(settings, 2, kDeviceTypeUser, 3, "Oil pressure sender", 40, 0, 1);
  assign(settings, 1, kDeviceTypeNone, 0, "None");
  assign(settings, 4, kDeviceTypeUser, 9, "old name", 70, 1, 0);
  setUpChannels(state, settings);
  ASSERT_EQ(state.preferredFuelPressureChannel, 2);
  ASSERT_EQ(state.preferredWidebandChannel, 4);

  settings.userDevices[3].active = 0;
  settings.userDevices[9].name = "EGT probe 2";
  DeviceList list;
  // Changes the settings and fills the list, but not the channel state. The set-up has to follow
  // before the state stops naming channel 2 as preferred.
  releaseUserDeviceChannels(settings, list);
  setUpChannels(state, settings);

  const AdcChannelConfig& released = settings.adChannels[2];
  EXPECT_EQ(released.type, -1);
  EXPECT_EQ(released.insta, 0);
  EXPECT_EQ(released.index, 0);
  EXPECT_EQ(released.filter, 100);
  EXPECT_EQ(released.fpPref, 0);
  EXPECT_EQ(released.name, "None");
  EXPECT_EQ(state.preferredFuelPressureChannel, -1);
  EXPECT_EQ(state.preferredFuelPressureName, "");

  EXPECT_EQ(settings.adChannels[4].type, kDeviceTypeUser);
  // A channel whose device is still active keeps its filter and preference, and its stored name is
  // refreshed from the device.
  EXPECT_EQ(settings.adChannels[4].name, "EGT probe 2");
  EXPECT_EQ(settings.adChannels[4].filter, 70);
  EXPECT_EQ(state.preferredWidebandChannel, 4);

  // 22 entries come ahead of the user devices. Device 3 is now inactive, so device 9 is the single
  // one listed, at index 22.
  ASSERT_EQ(list.count, 1 + 15 + 6 + 1);
  EXPECT_EQ(list.entries[22].name, "EGT probe 2");
}

}  // namespace
}  // namespace arv
