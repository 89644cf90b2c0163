// "arvtool find" as a program: the lines it reports on a synthetic log against the same
// condition worked out independently from the log's CSV dump, its maxima, and its exit statuses.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "support/tool_runner.h"

namespace arv {
namespace {

// A final newline adds no empty line, and empty text gives no lines at all, but blank lines inside
// the text are kept, so positions in the result match positions in the output.
std::vector<std::string> splitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    // getline takes off only the LF. A CR left behind would stick to the last cell of the row and
    // spoil comparisons of text.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// Knows nothing of quoted cells. "a,,b" gives three cells with an empty one in the middle, but
// "a,b," gives only two, as getline reports nothing after a trailing comma.
std::vector<std::string> splitCells(const std::string& row) {
  std::vector<std::string> cells;
  std::istringstream in(row);
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  return cells;
}

// strtod yields 0 for a cell that does not start with a number, so a wrong column index shows up
// as zeros and not as an error.
double number(const std::string& cell) { return std::strtod(cell.c_str(), nullptr); }

class FindCommandTest : public test::ToolTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(std::filesystem::exists(runner_.tool())) << runner_.tool();
    // The quotes are part of log_, so it can be joined into a command line as one argument even if
    // the folder's path has a space.
    log_ = "'" + path("drive.dat") + "'";
    ASSERT_EQ(run("synth -o " + log_ + " --seconds 120 --seed 7"), 0) << err;
  }

  // The dump's rows (one per good frame, as the analysis lines), each split into its cells.
  std::vector<std::vector<std::string>> dumpRows() {
    EXPECT_EQ(run("dump " + log_ + " --csv --single-header -o -"), 0) << err;
    std::vector<std::vector<std::string>> rows;
    const std::vector<std::string> lines = splitLines(out);
    for (size_t i = 1; i < lines.size(); ++i) rows.push_back(splitCells(lines[i]));
    return rows;
  }

  // The lines arvtool find --csv reports, every line of every stretch.
  std::set<long> foundLines(const std::string& condition) {
    // The condition needs its quotes, since &&, ||, > and ! mean something to a shell. Status 0
    // also says that something matched, so this helper does not suit a condition without matches.
    const int status = run("find " + log_ + " '" + condition + "' --csv");
    EXPECT_EQ(status, 0) << err;
    std::set<long> found;
    const std::vector<std::string> lines = splitLines(out);
    for (size_t i = 1; i < lines.size(); ++i) {
      const std::vector<std::string> cells = splitCells(lines[i]);
      // Both ends belong to the stretch: a row starting "10,12" adds 10, 11 and 12.
      for (long l = std::stol(cells[0]); l <= std::stol(cells[1]); ++l) found.insert(l);
    }
    return found;
  }

  std::string log_;
};

// The dump's columns: RUNTIME RPM MPH MAP ... TPS (8) ... KnkCt (16) ... Pe (26) Dc (27) Cl (28).
constexpr size_t kRpm = 1, kMap = 3, kTps = 8, kO2 = 12, kKnkCt = 16, kPe = 26, kDc = 27, kCl = 28;

TEST_F(FindCommandTest, findsExactlyTheLinesTheDumpSaysMatch) {
  const auto rows = dumpRows();
  // Guards against a comparison over next to nothing; at 17 lines a second, 120 seconds should
  // give about 2040 rows.
  ASSERT_GT(rows.size(), 1000u);
  struct Case {
    const char* condition;
    // The row before is passed as well because knock is a change between two rows; it is null for
    // the first row.
    bool (*holds)(const std::vector<std::string>& row, const std::vector<std::string>* before);
  };
  const std::vector<Case> cases = {
      {"TPS >= 90 && RPM > 3000 || knock",
       [](const auto& r, const auto* b) {
         // A rise of the count marks a knock: 4 followed by 6 matches, 6 followed by 6 does not,
         // and the first row cannot match through this term.
         const bool knock = b != nullptr && number(r[kKnkCt]) > number((*b)[kKnkCt]);
         return (number(r[kTps]) >= 90 && number(r[kRpm]) > 3000) || knock;
       }},
      {"CL && !DC && (O2 > 500 || MAP <= 40)",
       [](const auto& r, const auto*) {
         return r[kCl] == "Y" && r[kDc] != "Y" && (number(r[kO2]) > 500 || number(r[kMap]) <= 40);
       }},
      {"!(PE || TPS < 20)",
       [](const auto& r, const auto*) { return !(r[kPe] == "Y" || number(r[kTps]) < 20); }},
  };
  for (const Case& c : cases) {
    std::set<long> expected;
    for (size_t i = 0; i < rows.size(); ++i) {
      if (c.holds(rows[i], i == 0 ? nullptr : &rows[i - 1])) expected.insert(static_cast<long>(i));
    }
    // An empty set would prove little, and find would exit with 1 for it, which foundLines() does
    // not accept.
    ASSERT_FALSE(expected.empty()) << c.condition;
    EXPECT_EQ(foundLines(c.condition), expected) << c.condition;
  }
}

TEST_F(FindCommandTest, eachStretchCarriesItsRunTimesLengthAndMaxima) {
  const auto rows = dumpRows();
  ASSERT_EQ(run("find " + log_ + " 'TPS >= 90 && RPM > 3000' --csv"), 0) << err;
  EXPECT_TRUE(test::endsEveryLineWithCrLf(out)) << "CR LF as in the dump's CSV";
  const std::vector<std::string> lines = splitLines(out);
  // After the five fixed columns comes one maximum for each field of the condition, in the order
  // the condition names them.
  ASSERT_EQ(lines[0], "first,last,start,end,seconds,TPS,RPM");
  ASSERT_GT(lines.size(), 1u);
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> cells = splitCells(lines[i]);
    ASSERT_EQ(cells.size(), 7u) << lines[i];
    const long first = std::stol(cells[0]);
    const long last = std::stol(cells[1]);
    double maxRpm = 0;
    // Uses find's line numbers directly as indexes into the dump, which works only because both
    // count the same good frames from 0.
    for (long l = first; l <= last; ++l) maxRpm = std::max(maxRpm, number(rows[l][kRpm]));
    // The dump writes hours with two digits, the lines with one.
    EXPECT_EQ("0" + cells[2], rows[first][0]);
    EXPECT_EQ("0" + cells[3], rows[last][0]);
    EXPECT_NEAR(number(cells[4]), (last - first + 1) / 17.0, 0.005);
    EXPECT_EQ(number(cells[6]), maxRpm);
  }
  // The text form says the same, with a closing count.
  ASSERT_EQ(run("find " + log_ + " 'TPS >= 90 && RPM > 3000'"), 0) << err;
  const std::vector<std::string> text = splitLines(out);
  // With three stretches the CSV has 4 lines, header included, and the text form 5, the last of
  // which must say "3 stretch".
  EXPECT_EQ(text.size(), lines.size() + 1);
  EXPECT_NE(text.back().find(std::to_string(lines.size() - 1) + " stretch"), std::string::npos)
      << text.back();
}

// The statuses are 0 for a match, 1 for a sound search that finds nothing and 2 for an error, so a
// script can tell the last two apart.
TEST_F(FindCommandTest, statusSaysWhetherAnythingMatchedOrWhatWasWrong) {
  EXPECT_EQ(run("find " + log_ + " 'RPM > 9000'"), 1);
  EXPECT_NE(out.find("0 stretches, 0 lines"), std::string::npos) << out;
  EXPECT_EQ(run("find " + log_ + " 'RPM > > 9000'"), 2);
  // Positions count from 1: in "RPM > > 9000" the second ">" is the seventh character.
  EXPECT_EQ(err, "arvtool: condition: expected a field name, a number, ! or ( at position 7\n");
  EXPECT_TRUE(out.empty());
  EXPECT_EQ(run("find '" + path("missing.dat") + "' 'RPM > 9000'"), 2);
  EXPECT_FALSE(err.empty());
  EXPECT_EQ(run("find " + log_), 2);
  EXPECT_NE(err.find("missing EXPR"), std::string::npos) << err;
  EXPECT_EQ(run("find " + log_ + " 'RPM > 1' --bogus"), 2);
}

}  // namespace
}  // namespace arv
