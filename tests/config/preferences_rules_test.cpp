// The preferences dialog's rules: number fields, the gauge range rounding, the temperature field
// conversion, the filter list, the preferred column, and the General page read back.
#include "config/preferences_rules.h"

#include <gtest/gtest.h>

namespace arv {
namespace {

// Checks the conversions between what the preferences dialog shows and what the settings store.
// The small functions for number fields, gauge ranges, temperatures, filters and preferred columns
// are tested alone first. The page tests then fill a page or row, apply it to a settings object
// and read the stored members. One settings object lives through the whole General page test, so
// its steps build on each other and their order matters.
TEST(PreferencesRules, numberFieldsReadUnsignedDecimalOrZero) {
  // Leading blanks are accepted, but any other character spoils the whole field: "12a" gives 0,
  // not 12. Too many digits stop at the largest int32_t.
  const std::pair<const char*, int32_t> cases[] = {
      {"125", 125}, {"  80", 80}, {"", 0}, {"12a", 0}, {"-5", 0}, {"99999999999", 2147483647},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(readUnsignedField(text), value) << text;
}

TEST(PreferencesRules, gaugeRangesAreHeldThenRoundedHalvesUp) {
  // Typed speeds are kept within 10 to 340 and stored in steps of ten: 125 lies halfway and goes
  // up to 130, 124 goes down to 120, 400 is held at 340.
  const std::pair<int32_t, int32_t> speed[] = {{125, 130}, {124, 120}, {5, 10},
                                               {400, 340}, {0, 10},    {335, 340}};
  for (const auto& [typed, stored] : speed) EXPECT_EQ(speedometerRangeOf(typed), stored) << typed;
  // The same rule in steps of 1000 between 1000 and 8000, so 7499 becomes 7000 and 7500 becomes
  // 8000.
  const std::pair<int32_t, int32_t> rpm[] = {
      {7499, 7000}, {7500, 8000}, {500, 1000}, {9000, 8000}, {6000, 6000}};
  for (const auto& [typed, stored] : rpm) EXPECT_EQ(tachometerRangeOf(typed), stored) << typed;
}

TEST(PreferencesRules, temperatureFieldsConvertWithTheDialogsRounding) {
  // (176 - 32) * 5 / 9 is exactly 80, so these pairs convert back and forth without loss.
  EXPECT_EQ(fahrenheitFieldToCelsius(176), 80);
  EXPECT_EQ(fahrenheitFieldToCelsius(230), 110);
  EXPECT_EQ(celsiusFieldToFahrenheit(80), 176);
  EXPECT_EQ(celsiusFieldToFahrenheit(110), 230);
  EXPECT_EQ(celsiusFieldToFahrenheit(0), 32);
  // 10 F is below 0 C: the unsigned field shows 0.
  EXPECT_EQ(temperatureFieldText(fahrenheitFieldToCelsius(10)), "0");
}

TEST(PreferencesRules, filterListRunsFromFastToSlowAndStoresOneHundredMinusThePercentage) {
  EXPECT_EQ(filterEntryText(0), "     0 %    (fast)");
  EXPECT_EQ(filterEntryText(3), "    30 %");
  EXPECT_EQ(filterEntryText(10), "   100 %  (slow)");
  // Goes through the shown text: "30 %" is read back and stored as 100 - 30 = 70.
  EXPECT_EQ(filterOfEntryText(filterEntryText(3)), 70);
  EXPECT_EQ(filterOfEntryText(filterEntryText(0)), 100);
  EXPECT_EQ(filterEntryOf(100), 0);  // the "(fast)" entry
  EXPECT_EQ(filterEntryOf(70), 3);
  // 100 - 75 leaves 25, and 25 / 10 is entry 2, so a stored value between two entries shows as the
  // faster one.
  EXPECT_EQ(filterEntryOf(75), 2);  // integer division
  EXPECT_EQ(filterEntryOf(0), 10);
}

TEST(PreferencesRules, aPreferredColumnKeepsAtMostOneButton) {
  // The arguments are the current choice, the clicked row and its new state; -1 stands for no
  // choice.
  EXPECT_EQ(preferredAfterClick(-1, 3, true), 3);
  EXPECT_EQ(preferredAfterClick(3, 5, true), 5);
  EXPECT_EQ(preferredAfterClick(5, 5, false), -1);  // clicking the checked one leaves none
}

TEST(PreferencesRules, theGeneralPageReadsBackWithItsLimitsAndReportsUnitChanges) {
  Settings s;
  GeneralPage page = generalPageOf(s);
  EXPECT_EQ(page.trackbar, 50);
  EXPECT_TRUE(page.celsius);
  EXPECT_EQ(page.minCts, "75");
  // The result tells whether a unit changed, not whether anything was stored, so it is also false
  // after the many edits below.
  EXPECT_FALSE(applyGeneralPage(page, s));  // nothing changed

  page.trackbar = 30;
  page.smoothing = "25";
  page.autoInterval = "90";  // the save clamps it, not the page
  page.maxSpeed = "125";
  page.maxRpm = "7499";
  page.redline = "9000";
  page.updateRate = 3;
  page.minCts = "abc";
  EXPECT_FALSE(applyGeneralPage(page, s));
  // The trackbar runs opposite to the stored value: 100 - 30 = 70.
  EXPECT_EQ(s.pbSpd, 70);
  EXPECT_EQ(s.smoothFac, 20);
  EXPECT_EQ(s.autoVTime, 90);
  EXPECT_EQ(s.mphRange, 130);
  EXPECT_EQ(s.rpmRange, 7000);
  EXPECT_EQ(s.rdln, 8000);
  EXPECT_EQ(s.updateRate, 3);
  EXPECT_EQ(s.frameSkipCount, 0);
  // The text "abc" is no number and is stored as 0; the former 75 is not kept.
  EXPECT_EQ(s.lrnLwr, 0);

  page.kph = true;
  EXPECT_TRUE(applyGeneralPage(page, s));
  page.celsius = false;
  // The kph choice is already stored by now, so this true comes from the temperature unit alone.
  EXPECT_TRUE(applyGeneralPage(page, s));
  EXPECT_EQ(s.temperScale, 0);
}

TEST(PreferencesRules, anAdcRowStoresTheChosenDeviceFilterAndMarks) {
  AdcChannelConfig channel;
  // Type, index and insta get the different values 0, 2 and 1, so two swapped members would show.
  applyAdcRow({0, 2, 1, "DIY-WB Non-Linear", filterEntryText(3), true, false}, channel);
  EXPECT_EQ(channel.type, 0);
  EXPECT_EQ(channel.index, 2);
  EXPECT_EQ(channel.insta, 1);
  EXPECT_EQ(channel.name, "DIY-WB Non-Linear");
  EXPECT_EQ(channel.filter, 70);
  EXPECT_EQ(channel.wbPref, 1);
  EXPECT_EQ(channel.fpPref, 0);
  // A row without a device: type keeps the -1, but the index is stored as 0. The marks set by the
  // call before must be cleared as well.
  applyAdcRow({-1, -1, 0, "None", filterEntryText(0), false, false}, channel);
  EXPECT_EQ(channel.type, -1);
  EXPECT_EQ(channel.index, 0);
  EXPECT_EQ(channel.filter, 100);
}

}  // namespace
}  // namespace arv
