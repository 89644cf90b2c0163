// The user devices dialog's rules: the characters the fields keep, the checks with their
// corrections, and an entry shown, stored and reset.
#include "config/user_device_rules.h"

#include <gtest/gtest.h>

namespace arv {
namespace {

// Checks how text typed into the user devices dialog becomes a stored device entry. The filters
// decide which characters a field keeps, the checks bring a number into range and scale it to an
// integer, and the last test runs a whole entry through showing, storing and resetting. Storing
// applies the checks again, so an entry comes out in range even if a field was never corrected on
// screen. That last test works on one device throughout, so its steps depend on their order.
TEST(UserDeviceRules, numberFieldsKeepDigitsALeadingMinusAndTheFirstPoint) {
  struct Case {
    const char* typed;
    const char* kept;
    int removed;
  };
  // A minus survives just as the first character, and later points are dropped while the digits
  // after them stay: "1.2.3" becomes "1.23". In "2,5V" the comma goes too, which leaves 25 and not
  // 2.5.
  const Case cases[] = {
      {"1.2.3", "1.23", 1}, {"-12", "-12", 0}, {"1-2", "12", 1},
      {"2,5V", "25", 2},    {"--1", "-1", 1},  {".5.", ".5", 1},
  };
  for (const Case& c : cases) {
    const FilteredField f = filterNumberField(c.typed);
    EXPECT_EQ(f.text, c.kept) << c.typed;
    EXPECT_EQ(f.removed, c.removed) << c.typed;
  }
  // Fields for whole digits drop the point and the minus as well.
  EXPECT_EQ(filterDigitsField("3.").text, "3");
  EXPECT_EQ(filterDigitsField("a-1").removed, 2);
}

TEST(UserDeviceRules, checksCorrectOutOfRangeAndEmptyFields) {
  struct Case {
    // A function pointer lets the three checks share one table, which needs them to keep the same
    // signature.
    CheckedField (*check)(std::string_view);
    const char* typed;
    const char* shown;
    bool corrected;
    int32_t scaled;
  };
  // Volts are scaled by 1000 and outputs by 10000, so 2.5 V is stored as 2500 and -12.5 as
  // -125000; the number of places is stored unscaled. Values out of range move to the nearest
  // limit, and an empty field becomes zero.
  const Case cases[] = {
      {checkVoltageField, "7", "5.000", true, 5000},
      {checkVoltageField, "", "0.000", true, 0},
      {checkVoltageField, "-1", "0.000", true, 0},
      {checkVoltageField, "2.5", "2.500", false, 2500},
      {checkVoltageField, "1.234", "1.234", false, 1234},
      {checkOutputField, "12345.6", "9999.9999", true, 99999999},
      {checkOutputField, "-1234", "-999.9999", true, -9999999},
      {checkOutputField, "", "0.0000", true, 0},
      {checkOutputField, "-12.5", "-12.5000", false, -125000},
      {checkPlacesField, "7", "4", true, 4},
      {checkPlacesField, "3", "3", false, 3},
  };
  for (const Case& c : cases) {
    const CheckedField f = c.check(c.typed);
    EXPECT_EQ(f.corrected, c.corrected) << c.typed;
    // The text is compared just for corrected fields; the shown column of the other rows documents
    // the value without being checked.
    if (f.corrected) {
      EXPECT_EQ(f.text, c.shown) << c.typed;
    }
    EXPECT_EQ(f.scaled, c.scaled) << c.typed;
  }
}

TEST(UserDeviceRules, anEntryNotInUseOffersANewNameAndApplyingMakesItInUse) {
  UserDevice d;
  // A code other than the default, so that its survival of the reset below can be seen.
  d.code = 6;
  UserDeviceFields f = userDeviceFieldsOf(d);
  EXPECT_EQ(f.name, "Put New Device Name Here");
  EXPECT_EQ(f.unit, "NEW");
  EXPECT_EQ(f.voltJ, "0.000");
  EXPECT_EQ(f.voltK, "5.000");
  EXPECT_EQ(f.unitK, "100.0000");
  EXPECT_EQ(f.places, "4");
  EXPECT_EQ(voltsRowLabel(f.unit), "Volts for NEW of  ");

  f.name = "EGT";
  f.unit = "DEGFX";  // five characters: the field holds four
  f.voltJ = "7";     // stored through its check whether or not the field showed it
  f.unitJ = "-1234";
  f.voltK = "2.5";
  f.unitK = "1800";
  f.places = "9";
  // Brings every field into range on the way: "7" volts becomes 5000, "-1234" becomes -9999999 and
  // nine places become 4. It also marks the entry as in use.
  storeUserDeviceFields(f, d);
  EXPECT_EQ(d.active, 1);
  EXPECT_EQ(d.name, "EGT");
  EXPECT_EQ(d.unit, "DEGF");
  EXPECT_EQ(d.voltJ, 5000);
  EXPECT_EQ(d.unitJ, -9999999);
  EXPECT_EQ(d.voltK, 2500);
  EXPECT_EQ(d.unitK, 18000000);
  EXPECT_EQ(d.preci, 4);
  // Now that the entry is in use, its own name is shown in place of the prompt.
  EXPECT_EQ(userDeviceFieldsOf(d).name, "EGT");

  // Moves the width off its default, so the 4 after the reset proves that the reset wrote it.
  d.width = 7;
  resetUserDevice(d);
  EXPECT_EQ(d.active, 0);
  EXPECT_EQ(d.code, 6);
  EXPECT_EQ(d.name, "-Available Device Entry-");
  EXPECT_EQ(d.unit, "NEW");
  EXPECT_EQ(d.voltK, 5000);
  EXPECT_EQ(d.unitK, 1000000);
  EXPECT_EQ(d.width, 4);
  EXPECT_EQ(d.preci, 4);
}

}  // namespace
}  // namespace arv
