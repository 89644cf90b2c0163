// The find condition language over analysis lines: every kind of field, precedence, the knock
// and record fields, the errors with their positions, and the merging of matching lines into
// stretches at the ends of a log.
#include "analysis/log_find/find_condition.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "analysis/analysis_line.h"
#include "analysis/line_store.h"
#include "analysis/log_find/find_scan.h"

namespace arv {
namespace {

// A line as the build writes it (taken from a synthetic log); cases change some columns.
constexpr const char* kBaseLine =
    "0117   4004 0:00:09 4012  47  95 100  85  28  451 184 11  7.9  7.9  52  N N Y N N N 128 128 "
    " 63 13.2  0.00 ";
// The two literals join into one string, and the column numbers in kColumns count from its start.
// A space added or lost while editing them changes the length and stops the build here.
static_assert(std::char_traits<char>::length(kBaseLine) == kAnalysisLineChars);

// Both ends are zero-based and inclusive, so the width is last - first + 1: TPS at 33 to 35 is
// three characters wide.
struct Column {
  int first;
  int last;
};
// The keys belong to this test and need not be condition fields: "flag" is the leading record
// character, and "SPEED" is what conditions call MPH or KPH. "DC%" and "DC" are separate columns,
// a number and a Y/N flag.
const std::map<std::string, Column> kColumns = {
    {"flag", {0, 0}},     {"RUNTIME", {12, 18}}, {"RPM", {20, 23}}, {"SPEED", {25, 27}},
    {"MAP", {29, 31}},    {"TPS", {33, 35}},     {"CTS", {37, 39}}, {"IAT", {41, 43}},
    {"O2", {45, 48}},     {"Gms", {50, 52}},     {"SA", {54, 55}},  {"sPW", {57, 60}},
    {"aPW", {62, 65}},    {"DC%", {67, 69}},     {"AE", {72, 72}},  {"DE", {74, 74}},
    {"PE", {76, 76}},     {"DC", {78, 78}},      {"CL", {80, 80}},  {"LN", {82, 82}},
    {"INT", {84, 86}},    {"BLM", {88, 90}},     {"IAC", {92, 94}}, {"WB", {96, 99}},
    {"aePW", {101, 105}},
};

// Overwrites the named columns of the base line in place, so its length and the other columns stay
// as they were. The CR LF lets several results be joined into the bytes of a store.
std::string lineWith(const std::map<std::string, std::string>& changes) {
  std::string line = std::string(kBaseLine) + "\r\n";
  for (const auto& [name, value] : changes) {
    // at() throws for a name missing from the table, so a misspelt column fails the test instead
    // of leaving the line unchanged.
    const Column c = kColumns.at(name);
    const int width = c.last - c.first + 1;
    // Right-aligns the value: "89" for TPS becomes " 89". A value wider than its column makes the
    // unsigned subtraction wrap round, and the string constructor then throws.
    const std::string padded = std::string(static_cast<size_t>(width) - value.size(), ' ') + value;
    line.replace(static_cast<size_t>(c.first), static_cast<size_t>(width), padded);
  }
  return line;
}

// A condition that does not parse is recorded as a failure here, so a case expecting false cannot
// pass just because its condition was refused.
bool holds(const std::string& condition, const std::string& line, bool kph = false,
           uint16_t knockCount = 0, bool knockRose = false) {
  FindError error;
  const std::optional<FindCondition> c = FindCondition::parse(condition, kph, &error);
  EXPECT_TRUE(c.has_value()) << condition << ": " << error.message();
  if (!c) return false;
  // The first character of the text doubles as the flag. The two knock values have no column in
  // the line and come from the caller.
  FindLine l{line.c_str(), line[0], knockCount, knockRose};
  return c->matches(l);
}

struct Case {
  const char* condition;
  std::map<std::string, std::string> changes;
  bool expected;
};

TEST(FindCondition, everyFieldReadsItsColumnAsShown) {
  // The comparisons are tried right on the value 4012, where strict and inclusive ones differ. Run
  // time compares as seconds: 1:15:09 is 3600 + 900 + 9 = 4509, and 9:59:59 is 35999, one short of
  // 36000. WB and AFR read the same column, and the last two cases put the number on the left.
  const std::vector<Case> cases = {
      {"RPM == 4012", {}, true},
      {"RPM > 4012", {}, false},
      {"RPM >= 4012 && RPM <= 4012", {}, true},
      {"rpm != 4012", {}, false},
      {"MPH == 47", {}, true},
      {"MAP < 96", {}, true},
      {"TPS >= 90", {}, true},
      {"TPS >= 90", {{"TPS", "89"}}, false},
      {"CTS == 85 && IAT == 28", {}, true},
      {"CTS < -30", {{"CTS", "-40"}}, true},
      {"O2 > 450", {}, true},
      {"Gms == 184", {}, true},
      {"SA == 11", {}, true},
      {"SA < 0", {{"SA", "-5"}}, true},
      {"sPW > 7.85 && sPW < 7.95", {}, true},
      {"aPW == 7.9", {}, true},
      {"DC% == 52", {}, true},
      {"INT == 128 && BLM == 128 && IAC == 63", {}, true},
      {"WB == 13.2", {}, true},
      {"AFR < 13.3 && AFR > 13.1", {}, true},
      {"aePW == 1.25", {{"aePW", "1.25"}}, true},
      {"aePW == 99.90", {{"aePW", "99.90"}}, true},
      {"RUNTIME == 9", {}, true},
      {"RUNTIME == 4509", {{"RUNTIME", "1:15:09"}}, true},
      {"RUNTIME >= 36000", {{"RUNTIME", "9:59:59"}}, false},
      {".5 < WB", {}, true},
      {"4000 < RPM", {}, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(holds(c.condition, lineWith(c.changes)), c.expected) << c.condition;
  }
}

TEST(FindCondition, flagsAreConditionsByTheirColumnNames) {
  // PE is already Y in the base line, so with these changes AE, PE, DC and LN are set while DE and
  // CL stay N.
  const std::string line = lineWith({{"AE", "Y"}, {"DC", "Y"}, {"LN", "Y"}});
  const std::vector<std::pair<const char*, bool>> cases = {
      {"AE", true},        {"DE", false},
      {"PE", true},        {"DC", true},
      {"CL", false},       {"LN", true},
      {"!CL", true},       {"!!PE", true},
      {"pe && ae", true},  {"DC% > 50 && DC", true},
      {"CL || DE", false},
  };
  for (const auto& [condition, expected] : cases) {
    EXPECT_EQ(holds(condition, line), expected) << condition;
  }
}

TEST(FindCondition, precedenceBindsNotThenAndThenOr) {
  const std::string line = lineWith({});  // RPM 4012, TPS 100, PE set, CL clear
  // Cases that differ just in their parentheses have opposite results, so a wrong grouping shows.
  // With CL clear, "CL && PE || TPS > 90" is true through its right side, but "CL && (PE || TPS >
  // 90)" is false.
  const std::vector<std::pair<const char*, bool>> cases = {
      {"CL && PE || TPS > 90", true},  // (CL && PE) || ...
      {"CL && (PE || TPS > 90)", false},
      {"TPS > 90 || CL && RPM > 9000", true},  // ... || (CL && ...)
      {"(TPS > 90 || CL) && RPM > 9000", false},
      {"!CL && PE", true},  // (!CL) && PE
      {"!(CL || PE)", false},
      {"! RPM > 5000", true},  // ! binds the comparison
      {"((((RPM > 4000))))", true},
      {"  RPM>4000&&TPS>=100  ", true},
  };
  for (const auto& [condition, expected] : cases) {
    EXPECT_EQ(holds(condition, line), expected) << condition;
  }
}

TEST(FindCondition, speedsAreConvertedToTheUnitOfTheLines) {
  const std::string kphLine = lineWith({{"SPEED", "161"}});
  EXPECT_TRUE(holds("KPH == 161", kphLine, true));
  // 161 km/h is about 100.04 mph, so the converted speed is checked against a narrow range instead
  // of for equality.
  EXPECT_TRUE(holds("MPH > 99.9 && MPH < 100.1", kphLine, true));
  const std::string mphLine = lineWith({{"SPEED", "100"}});
  // The other direction: 100 mph is about 160.93 km/h.
  EXPECT_TRUE(holds("KPH > 160.9 && KPH < 161", mphLine, false));
  EXPECT_TRUE(holds("MPH == 100", mphLine, false));
}

TEST(FindCondition, knockAndRecordsComeFromBesideTheText) {
  const std::string plain = lineWith({});
  // The count is 7 in the first three checks. "knock" follows the rise argument and KnkCt the
  // count, so a count of 7 that did not rise is no knock.
  EXPECT_TRUE(holds("knock", plain, false, 7, true));
  EXPECT_FALSE(holds("knock", plain, false, 7, false));
  EXPECT_TRUE(holds("KnkCt == 7", plain, false, 7, false));
  EXPECT_TRUE(holds("knock && TPS > 90", plain, false, 8, true));
  EXPECT_FALSE(holds("mark || time", plain));
  const std::string marked = lineWith({{"flag", "1"}});
  EXPECT_TRUE(holds("mark", marked));
  EXPECT_TRUE(holds("time", marked));  // a mark record carries its time
  // Flag 2 is a time record without a mark, the counterpart to flag 1, for which both conditions
  // hold.
  const std::string timed = lineWith({{"flag", "2"}});
  EXPECT_TRUE(holds("time && !mark", timed));
}

TEST(FindCondition, namedFieldsAreTheValuesEachOnceInOrder) {
  const auto c = FindCondition::parse(
      "TPS > 90 && (WB > 13 || TPS == 100) && PE && knock && "
      "KnkCt > 0",
      false);
  ASSERT_TRUE(c);
  // TPS is compared twice but listed once, at its first place. PE and knock are yes/no conditions
  // with no value to list, while KnkCt is compared as a number and is listed.
  EXPECT_EQ(c->namedFields(),
            (std::vector<FindField>{FindField::Tps, FindField::Wideband, FindField::KnockCount}));
}

TEST(FindCondition, aBadConditionNamesThePositionAndWhatWasExpected) {
  // Positions count from 1, and something missing at the end is reported one past the last
  // character: "TPS > 90 &&" has 11 characters, hence 12. A malformed number such as 9.0.1 is
  // reported where it starts, at 7.
  const std::vector<std::tuple<const char*, int, const char*>> cases = {
      {"", 1, "a condition"},
      {"   ", 4, "a condition"},
      {"RPM", 4, "a comparison (<, <=, >, >=, == or !=) after RPM"},
      {"RPM 3000", 5, "a comparison (<, <=, >, >=, == or !=) after RPM"},
      {"RPM >", 6, "a field name, a number, ! or ("},
      {"RPM > > 3", 7, "a field name, a number, ! or ("},
      {"RMP > 3000", 1, "a field name such as RPM, TPS, WB, PE or knock"},
      {"TPS > 90 &&", 12, "a field name, a number, ! or ("},
      {"TPS > 90 & PE", 10, "&&, || or the end of the condition"},
      {"TPS > 90 PE", 10, "&&, || or the end of the condition"},
      {"(TPS > 90", 10, "&&, || or )"},
      {"TPS > 90)", 9, "&&, || or the end of the condition"},
      {"1000 < RPM < 3000", 12, "&&, || or the end of the condition"},
      {"TPS > 9.0.1", 7, "a number"},
      {"TPS > 90x", 7, "a number"},
      {"RPM > PE", 7, "a number or a field with a value"},
      {"3000", 5, "a comparison (<, <=, >, >=, == or !=)"},
      {"RPM = 3000", 5, "a comparison (<, <=, >, >=, == or !=) after RPM"},
  };
  for (const auto& [condition, position, expected] : cases) {
    FindError error;
    EXPECT_FALSE(FindCondition::parse(condition, false, &error)) << condition;
    EXPECT_EQ(error, (FindError{position, expected})) << condition << " -> " << error.message();
  }
  FindError error;
  // The ampersands at 10 and 11 form the operator, so the third one, at 12, stands where an
  // operand should begin.
  FindCondition::parse("TPS > 90 &&& PE", false, &error);
  EXPECT_EQ(error.message(), "expected a field name, a number, ! or ( at position 12");
}

TEST(FindCondition, nestingBeyondTheStackIsRefusedNotOverrun) {
  std::string deep;
  // Forty open parentheses exceed what the parser accepts; the four levels in the precedence test
  // are within it.
  for (int i = 0; i < 40; ++i) deep += "(";
  deep += "PE";
  for (int i = 0; i < 40; ++i) deep += ")";
  FindError error;
  EXPECT_FALSE(FindCondition::parse(deep, false, &error));
  EXPECT_EQ(error.expected, "a shallower nesting");
  // A long flat chain keeps a shallow stack and is fine.
  std::string chain = "PE";
  for (int i = 0; i < 200; ++i) chain += " && PE";
  EXPECT_TRUE(holds(chain, lineWith({})));
}

// Lines whose flag column spells a pattern: 'm' a mark line, '.' a plain one; "mark" then
// matches exactly the m's.
std::vector<FindStretch> stretchesOf(const std::string& pattern, HighlightedFlag highlighted = {}) {
  std::string bytes;
  // Each character becomes one whole line, so an index into the pattern is a line number in the
  // result: "mm..m" gives the flags 1, 1, 0, 0, 1.
  for (char c : pattern) bytes += lineWith({{"flag", c == 'm' ? "1" : "0"}});
  MemoryLineStore store(bytes);
  const auto condition = FindCondition::parse("mark", false);
  return findStretches(*condition, store, {}, highlighted);
}

// Leaves out the maxima so that tests can compare positions alone. The last line is included, so a
// stretch of one line at 4 is {4, 4}.
std::vector<std::pair<long, long>> ranges(const std::vector<FindStretch>& stretches) {
  std::vector<std::pair<long, long>> out;
  for (const FindStretch& s : stretches) out.emplace_back(s.first, s.last);
  return out;
}

TEST(FindStretches, consecutiveMatchesMergeAndTheLogEndsCloseThem) {
  using R = std::vector<std::pair<long, long>>;
  // A stretch still open when the lines run out must be closed too: "mm..m" has to yield {4, 4}
  // although no plain line follows its last m.
  const std::vector<std::pair<std::string, R>> cases = {
      {"", {}},
      {"....", {}},
      {"m", {{0, 0}}},
      {"mmmm", {{0, 3}}},
      {"mm..m", {{0, 1}, {4, 4}}},
      {".m.m.", {{1, 1}, {3, 3}}},
      {"..mmm", {{2, 4}}},
      {"m...mm", {{0, 0}, {4, 5}}},
  };
  for (const auto& [pattern, expected] : cases) {
    EXPECT_EQ(ranges(stretchesOf(pattern)), expected) << pattern;
  }
  // A store holding far more lines than one read takes.
  std::string many(1500, '.');
  many[511] = many[512] = many[1499] = 'm';
  EXPECT_EQ(ranges(stretchesOf(many)), (R{{511, 512}, {1499, 1499}}));
}

TEST(FindStretches, theHighlightedLineIsJudgedByItsOwnFlag) {
  std::string bytes = lineWith({{"flag", "1"}}) + lineWith({{"flag", "9"}});
  MemoryLineStore store(bytes);
  const auto condition = FindCondition::parse("mark", false);
  EXPECT_EQ(ranges(findStretches(*condition, store, {}, {1, '1'})),
            (std::vector<std::pair<long, long>>{{0, 1}}));
  EXPECT_EQ(ranges(findStretches(*condition, store, {}, {0, '0'})),
            (std::vector<std::pair<long, long>>{}));
}

TEST(FindStretches, knockIsARiseOfTheCounterAndMaximaFollowEachStretch) {
  std::string bytes;
  const std::vector<int> rpms = {3000, 4000, 5000, 2000, 6000, 6500};
  for (int rpm : rpms) bytes += lineWith({{"RPM", std::to_string(rpm)}});
  MemoryLineStore store(bytes);
  // Counts: rise at 1, none at 2, rise at 4 and 5; the wrap from 65535 to 2 is a rise, a drop
  // of more than half the range (a restart) is not.
  const std::vector<uint16_t> knocks = {65535, 2, 2, 60000, 60001, 60002};
  const auto condition = FindCondition::parse("knock || RPM == 3000", false);
  const std::vector<FindStretch> s = findStretches(*condition, store, knocks);
  ASSERT_EQ(ranges(s), (std::vector<std::pair<long, long>>{{0, 1}, {4, 5}}));
  EXPECT_EQ(s[0].maxima, std::vector<double>{4000});
  EXPECT_EQ(s[1].maxima, std::vector<double>{6500});
  EXPECT_EQ(matchingLineCount(s), 4);
}

TEST(FindStretches, stepsToTheNextAndPreviousMatchingLine) {
  const std::vector<FindStretch> s = stretchesOf("..mm...m..");  // 2-3, 7
  // The starting line itself is never the answer: from 2 the next match is 3, in the same stretch.
  // From 5, between the stretches, stepping back gives 3, the end of the earlier one. The starts
  // -1 and 10 lie just outside the ten lines.
  const std::vector<std::tuple<long, bool, std::optional<long>>> cases = {
      {-1, false, 2},
      {0, false, 2},
      {2, false, 3},
      {3, false, 7},
      {5, false, 7},
      {7, false, std::nullopt},
      {9, false, std::nullopt},
      {10, true, 7},
      {7, true, 3},
      {3, true, 2},
      {2, true, std::nullopt},
      {5, true, 3},
  };
  for (const auto& [from, backward, expected] : cases) {
    EXPECT_EQ(nextMatchingLine(s, from, backward), expected) << from << (backward ? " back" : "");
  }
}

}  // namespace
}  // namespace arv
