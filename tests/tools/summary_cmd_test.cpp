// "arvtool summary" as a program: its quarter-mile column against "arvtool quarter" from the line
// it names, its counts against the synthesizer's and "arvtool find", and its rows for logs it
// cannot read.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "support/test_files.h"
#include "support/tool_runner.h"

namespace arv {
namespace {

// Splits at every comma and leaves quotes in the cells, so it suits only rows whose quoted fields
// hold no comma. An empty line gives a row without cells.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::vector<std::string> cells;
    std::istringstream cellsIn(line);
    for (std::string cell; std::getline(cellsIn, cell, ',');) cells.push_back(cell);
    // getline yields no cell after a final comma: "a,b," would give two cells, and this adds the
    // empty third. Without it a row with no problem text would be one column short.
    if (!line.empty() && line.back() == ',') cells.emplace_back();
    rows.push_back(cells);
  }
  return rows;
}

// Reads words in pairs, so a value must not contain spaces. A name that comes twice keeps its last
// value.
std::map<std::string, std::string> namedValues(const std::string& text) {
  std::map<std::string, std::string> values;
  std::istringstream in(text);
  for (std::string name, value; in >> name >> value;) values[name] = value;
  return values;
}

// The columns of a CSV row.
enum : size_t { kFile, kSeconds, kFrames, kBad, kMarks, kQuarter = 11, kTrap, kStart, kProblem };

class SummaryCommandTest : public test::ToolTest {
 protected:
  void SetUp() override { ASSERT_TRUE(std::filesystem::exists(runner_.tool())) << runner_.tool(); }

  // Writes a synthetic log; the synthesizer's own line of counts in synthSays_.
  std::string synth(const std::string& name, const std::string& options) {
    const std::string log = path(name);
    // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
    // function that returns a string.
    EXPECT_EQ(run("synth -o '" + log + "' " + options), 0) << err;
    // The next run replaces the captured output, so the line is stored here under the log's full
    // path.
    synthSays_[log] = out;
    return log;
  }

  std::map<std::string, std::string> synthSays_;
};

TEST_F(SummaryCommandTest, bestRunIsWhatQuarterTimesFromItsStartLine) {
  const std::vector<std::string> logs = {
      synth("wot3.dat", "--scenario wot --seconds 90 --seed 3"),
      synth("drive.dat", "--seconds 120 --seed 7"),
      synth("wot5.dat", "--scenario wot --seconds 60 --seed 5"),
      synth("idle.dat", "--scenario idle --seconds 30 --seed 2"),
  };
  std::string args;
  for (const std::string& l : logs) args += " '" + l + "'";
  // Two jobs at once, yet the rows must come in the order of the arguments, since the loop below
  // pairs them by index.
  ASSERT_EQ(run("summary --csv -j 2" + args), 0) << err;
  const auto rows = csvRows(out);
  ASSERT_EQ(rows.size(), logs.size() + 1) << out;
  int runs = 0;
  for (size_t i = 0; i < logs.size(); ++i) {
    const std::vector<std::string>& row = rows[i + 1];
    // Counting from kQuarter at 11, kProblem is column 14, the last of 15.
    ASSERT_EQ(row.size(), 15u) << out;
    EXPECT_EQ(row[kFile], "\"" + logs[i] + "\"");
    // The synthesizer's count of frames with a bad checksum, and of good ones.
    EXPECT_NE(synthSays_[logs[i]].find("(" + row[kFrames] + " good, " + row[kBad] + " checksum"),
              std::string::npos)
        << synthSays_[logs[i]];
    // An empty start line means no run was found, and then there must be no quarter-mile time
    // either.
    if (row[kStart].empty()) {
      EXPECT_EQ(row[kQuarter], "");
      continue;
    }
    ++runs;
    ASSERT_EQ(run("quarter '" + logs[i] + "' --start " + row[kStart]), 0) << err;
    const auto quarter = namedValues(out);
    // Compared as text, so both commands must also round and format the figure alike. A name
    // missing from the quarter output makes at() throw, which fails the test.
    EXPECT_EQ(row[kQuarter], quarter.at("quarterMile")) << logs[i];
    EXPECT_EQ(row[kTrap], quarter.at("quarterMileSpeed")) << logs[i];
  }
  // Guards against a loop that passes because it skipped every log.
  EXPECT_EQ(runs, 3);  // the idle log never moves
  EXPECT_TRUE(rows[4][kStart].empty());
}

TEST_F(SummaryCommandTest, knockEventsAreTheLinesFindCallsKnock) {
  const std::string log = synth("wot.dat", "--scenario wot --seconds 60 --seed 3");
  ASSERT_EQ(run("find '" + log + "' knock --csv"), 0) << err;
  long knockLines = 0;
  for (const auto& row : csvRows(out)) {
    if (row[0] != "first") knockLines += std::stol(row[1]) - std::stol(row[0]) + 1;
  }
  ASSERT_EQ(run("summary --json '" + log + "'"), 0) << err;
  // The comma after the number keeps a count of 12 from matching 123.
  EXPECT_NE(out.find("\"knockEvents\": " + std::to_string(knockLines) + ","), std::string::npos)
      << out;
  EXPECT_GT(knockLines, 0);
}

TEST_F(SummaryCommandTest, anUnreadableLogGetsARowWithTheReasonAndTheRestGoOn) {
  const std::string good = synth("a.dat", "--seconds 20 --seed 1");
  const std::string missing = path("missing.dat");
  const std::string folder = path("");
  // The readable log is given first and last, around a missing file and a folder, to show that
  // work goes on after both failures. The status is 1 although two logs were read.
  ASSERT_EQ(run("summary --csv '" + good + "' '" + missing + "' '" + folder + "' '" + good + "'"),
            1);
  EXPECT_TRUE(test::endsEveryLineWithCrLf(out)) << "CR LF as in the dump's CSV";
  const auto rows = csvRows(out);
  ASSERT_EQ(rows.size(), 5u) << out;
  // The same log must give the same row, whether or not a failure came before it.
  EXPECT_EQ(rows[1], rows[4]);
  EXPECT_FALSE(rows[1][kFrames].empty());
  EXPECT_NE(rows[2][kProblem].find("No such file or directory"), std::string::npos) << out;
  EXPECT_NE(rows[3][kProblem].find("directory"), std::string::npos) << out;
  EXPECT_TRUE(rows[3][kFrames].empty());

  ASSERT_EQ(run("summary '" + missing + "'"), 1);
  EXPECT_NE(out.find("cannot open"), std::string::npos) << out;
  // Wrong usage gives status 2, apart from the 1 for a log that cannot be read.
  EXPECT_EQ(run("summary"), 2);
  EXPECT_EQ(run("summary -j 0 '" + good + "'"), 2);
  EXPECT_EQ(run("summary --csv --json '" + good + "'"), 2);
}

}  // namespace
}  // namespace arv
