// The key table's own consistency: one row per key, one setting per row, defaults that pass their
// own limits.
#include "config/config_table.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "config/number_text.h"

namespace arv {
namespace {

// Walks the configuration key table row by row and checks that it agrees with the settings it
// fills. Each test reads ConfigTable directly; fieldOf turns a row into a pointer to its member of
// a Settings object, and findConfigRow goes from key text back to the row. Failures inside the
// loops print the key, so the faulty row can be found without a debugger. The table is shared
// read-only data, so the tests need no order among themselves.
TEST(ConfigTableTest, everyKeyIsUniqueAndBracketed) {
  std::set<std::string_view> keys;
  for (const ConfigRow& row : ConfigTable) {
    const std::string_view key = row.key();
    // Two brackets and at least one character between them. The assertion ends the test here,
    // because front() and back() on an empty view are undefined.
    ASSERT_GE(key.size(), 3u);
    EXPECT_EQ(key.front(), '[');
    EXPECT_EQ(key.back(), ']');
    // The first closing bracket must also be the last character, so no key has one in its middle.
    EXPECT_EQ(key.find(']'), key.size() - 1) << key;
    EXPECT_TRUE(keys.insert(key).second) << "duplicate " << key;
  }
}

TEST(ConfigTableTest, everyRowButTheHeaderFillsItsOwnSetting) {
  Settings settings;
  std::set<const void*> targets;
  for (const ConfigRow& row : ConfigTable) {
    ConfigField f = fieldOf(settings, row);
    // Takes the first pointer that is set, and ends up null just when all four are null. The casts
    // to const void* let members of different types share one set of addresses.
    const void* target = f.integer    ? static_cast<const void*>(f.integer)
                         : f.shortInt ? static_cast<const void*>(f.shortInt)
                         : f.real     ? static_cast<const void*>(f.real)
                                      : static_cast<const void*>(f.text);
    // The header row has no setting behind it, so it must skip the non-null check below.
    if (row.key() == "[ID]") {
      EXPECT_EQ(target, nullptr);
      continue;
    }
    ASSERT_NE(target, nullptr) << row.key();
    // insert reports false for an address already seen, which means two rows would write the same
    // member.
    EXPECT_TRUE(targets.insert(target).second) << "shared target " << row.key();
    // The pointer that is set must be the one for the row's kind; a Short row with just an integer
    // pointer fails here.
    const bool kindMatches = (row.kind == ConfigKind::Integer && f.integer) ||
                             (row.kind == ConfigKind::Short && f.shortInt) ||
                             (row.kind == ConfigKind::Real && f.real) ||
                             (row.kind == ConfigKind::Text && f.text);
    EXPECT_TRUE(kindMatches) << row.key();
  }
}

// Picks one row from each numbered family and compares addresses, so an entry that is off by one
// fails even though both entries hold equal defaults.
TEST(ConfigTableTest, familyRowsPointAtTheirNumberedEntry) {
  Settings settings;
  const ConfigRow* device = findConfigRow("[UD13VOLTK]");
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(fieldOf(settings, *device).integer, &settings.userDevices[13].voltK);
  const ConfigRow* channel = findConfigRow("[AD5NAME]");
  ASSERT_NE(channel, nullptr);
  EXPECT_EQ(fieldOf(settings, *channel).text, &settings.adChannels[5].name);
}

TEST(ConfigTableTest, defaultTextsPassTheirOwnLimits) {
  for (const ConfigRow& row : ConfigTable) {
    if (row.kind == ConfigKind::Integer || row.kind == ConfigKind::Short) {
      // A row without a default text is checked as if its text were empty, so the value read from
      // that must lie within the limits too.
      const int32_t v = readDecimalInteger(row.defaultText ? row.defaultText : "");
      EXPECT_GE(v, row.lower) << row.key();
      EXPECT_LE(v, row.upper) << row.key();
    }
    // For text rows lower is used as a size and the default must be strictly shorter: with a lower
    // of 5, four characters pass and five fail.
    if (row.kind == ConfigKind::Text && row.key() != "[ID]") {
      ASSERT_NE(row.defaultText, nullptr) << row.key();
      EXPECT_LT(std::string_view(row.defaultText).size(), static_cast<size_t>(row.lower))
          << row.key();
    }
  }
}

TEST(ConfigTableTest, everyKeyFindsItsOwnRow) {
  // Compares row addresses rather than contents, so finding another row with equal fields would
  // still fail.
  for (const ConfigRow& row : ConfigTable) EXPECT_EQ(findConfigRow(row.key()), &row) << row.key();
}

// A match needs the same case, both brackets and no blanks around the key. The 1047-character key
// checks that an overlong text is a plain miss, reported as a null pointer like the others.
TEST(ConfigTableTest, findNeedsTheExactKey) {
  EXPECT_NE(findConfigRow("[ANA.CSV]"), nullptr);
  EXPECT_EQ(findConfigRow(""), nullptr);
  EXPECT_EQ(findConfigRow("[PORT] "), nullptr);
  EXPECT_EQ(findConfigRow(" [PORT]"), nullptr);
  EXPECT_EQ(findConfigRow("[" + std::string(1045, 'A') + "]"), nullptr);
  EXPECT_EQ(findConfigRow("[ana.csv]"), nullptr);
  EXPECT_EQ(findConfigRow("[PORT"), nullptr);
  EXPECT_EQ(findConfigRow("[UD16NAME]"), nullptr);
}

}  // namespace
}  // namespace arv
