// "arvtool table": a synthetic drive whose engine runs lean in one known region of the VE table
// shows that region, and only it, in the table of the wideband's error; the text and CSV forms;
// bad arguments fail with one line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "sim/synth_log.h"
#include "support/test_files.h"
#include "support/tool_runner.h"

namespace arv {
namespace {

std::vector<std::string> fieldsOf(const std::string& line, char separator) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t end = line.find(separator, start);
    fields.push_back(line.substr(start, end - start));
    if (end == std::string::npos) return fields;
    start = end + 1;
  }
}

// The rows of CSV text, each split at its commas; the lines must end in CR LF.
std::vector<std::vector<std::string>> csvRows(const std::string& text) {
  std::vector<std::vector<std::string>> rows;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find("\r\n", start);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a line without CR LF";
      break;
    }
    rows.push_back(fieldsOf(text.substr(start, end - start), ','));
    start = end + 2;
  }
  return rows;
}

class TableCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The log's own settings: AD0 is the preferred wideband.
    Settings settings = sim::synthLogSettings();
    std::FILE* f = std::fopen(config_.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(writeConfigLines(settings, f), 0);
    std::fclose(f);
  }
  int table(const std::string& log, const std::string& options) {
    return tool.run("table '" + tool.path(log) + "' --config '" + config_ + "' " + options);
  }
  test::ToolRunner tool;
  std::string config_ = tool.path("log.cfg");
};

// The RPM breakpoints of the 32-row table and the MAP breakpoints, with the span of values each
// cell gathers (half way to its neighbours).
struct Catchment {
  double low, high;
};
Catchment catchment(const std::vector<int>& axis, size_t i) {
  return {i == 0 ? -1e9 : (axis[i - 1] + axis[i]) / 2.0,
          i + 1 == axis.size() ? 1e9 : (axis[i] + axis[i + 1]) / 2.0};
}

TEST_F(TableCommandTest, theWidebandErrorShowsTheLeanRegionAndOnlyIt) {
  // The engine takes 8 % more air than the ECM's table says from 3000 to 4600 RPM at 85 kPa
  // and above; the drive's wide-open-throttle runs cross it in open loop.
  ASSERT_EQ(tool.run("synth -o '" + tool.path("run.dat") +
                     "' --seconds 600 --seed 3 --ve-error 3000:4600:85:100:1.08"),
            0)
      << tool.err;
  ASSERT_EQ(table("run.dat", "--target-ratio --loop open --no-enrichment --min-cts 60 --csv"), 0)
      << tool.err;
  const auto rows = csvRows(tool.out);
  ASSERT_EQ(rows.size(), 33u);
  ASSERT_EQ(rows[0].size(), 15u);
  EXPECT_EQ(rows[0][0], "RPM/MAP");
  std::vector<int> rpm;
  std::vector<int> map;
  for (size_t c = 1; c < rows[0].size(); ++c) map.push_back(std::atoi(rows[0][c].c_str()));
  for (size_t r = 1; r < rows.size(); ++r) rpm.push_back(std::atoi(rows[r][0].c_str()));
  int inside = 0;
  int outside = 0;
  for (size_t r = 0; r < rpm.size(); ++r) {
    for (size_t c = 0; c < map.size(); ++c) {
      const std::string& text = rows[r + 1][c + 1];
      if (text.empty()) continue;
      const double ratio = std::atof(text.c_str());
      const Catchment rc = catchment(rpm, r);
      const Catchment mc = catchment(map, c);
      SCOPED_TRACE(std::to_string(rpm[r]) + " RPM " + std::to_string(map[c]) + " kPa: " + text);
      if (rc.low >= 3000 && rc.high <= 4600 && mc.low >= 85) {
        EXPECT_GE(ratio, 1.04);
        ++inside;
      } else if (rc.high <= 3000 || rc.low >= 4600 || mc.high <= 85) {
        EXPECT_NEAR(ratio, 1.0, 0.02);
        ++outside;
      }
    }
  }
  EXPECT_GE(inside, 3);
  EXPECT_GE(outside, 2);

  // The aligned form holds the same cells in columns eight wide.
  const std::string csv = tool.out;
  ASSERT_EQ(table("run.dat", "--target-ratio --loop open --no-enrichment --min-cts 60"), 0);
  const std::vector<std::string> aligned = test::linesOf(tool.out);
  ASSERT_EQ(aligned.size(), 33u);
  EXPECT_EQ(aligned[0].substr(0, 24), " RPM/MAP      20      25");
  for (size_t r = 0; r < aligned.size(); ++r) {
    for (size_t c = 0; c < 15; ++c) {
      std::string cell = aligned[r].substr(c * 8, 8);
      cell.erase(0, cell.find_first_not_of(' '));
      EXPECT_EQ(cell, rows[r][c]) << "row " << r << " column " << c;
    }
  }
}

TEST_F(TableCommandTest, writesTheFileOfOutputAndCountsTheKnockEventsSummaryCounts) {
  ASSERT_EQ(tool.run("synth -o '" + tool.path("run.dat") + "' --seconds 240 --seed 7"), 0);
  const std::string out = tool.path("knock.csv");
  ASSERT_EQ(table("run.dat", "--channel knock --csv --min-count 1 --rows 35 -o '" + out + "'"), 0)
      << tool.err;
  EXPECT_EQ(tool.out, "");
  const auto rows = csvRows(test::readTextFile(out));
  ASSERT_EQ(rows.size(), 36u);
  EXPECT_EQ(rows[32][0], "6500");
  EXPECT_EQ(rows[35][0], "8000");
  // The model knocks on its wide-open-throttle runs, never at idle; the cells hold every event.
  long knocks = 0;
  for (size_t r = 1; r < rows.size(); ++r) {
    for (size_t c = 1; c < rows[r].size(); ++c) knocks += std::atol(rows[r][c].c_str());
  }
  EXPECT_GT(knocks, 0);
  ASSERT_EQ(tool.run("summary --csv '" + tool.path("run.dat") + "'"), 0) << tool.err;
  const auto summary = csvRows(tool.out);
  ASSERT_EQ(summary.size(), 2u);
  const auto column = std::find(summary[0].begin(), summary[0].end(), "knock_events");
  ASSERT_NE(column, summary[0].end());
  EXPECT_EQ(std::to_string(knocks), summary[1][static_cast<size_t>(column - summary[0].begin())]);
  for (size_t c = 1; c < rows[6].size(); ++c) EXPECT_TRUE(rows[6][c] == "" || rows[6][c] == "0");
}

TEST_F(TableCommandTest, refusesBadArgumentsWithOneLine) {
  test::writeTextFile(tool.path("run.dat"), "");
  const struct {
    std::string options;
    std::string says;
  } cases[] = {
      {"--channel NOPE", "--channel takes one of WB AFR"},
      {"--stat median", "bad value 'median' for --stat: mean, min, max, count or sum"},
      {"--tps 50:10", "--tps needs LO:HI"},
      {"--tps 10", "--tps needs LO:HI"},
      {"--min-count 0", "bad value '0' for --min-count: a whole number from 1"},
      {"--rows 33", "bad value '33' for --rows: 32 or 35"},
      {"--loop half", "bad value 'half' for --loop: closed or open"},
      {"--lines 5:2", "--lines needs"},
      {"--channel SA --target-afr", "compare the WB channel"},
      {"--min-cts", "--min-cts needs a value"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(table("run.dat", c.options), 2) << c.options;
    EXPECT_NE(tool.err.find(c.says), std::string::npos) << c.options << ": " << tool.err;
    EXPECT_EQ(std::count(tool.err.begin(), tool.err.end(), '\n'), 1) << tool.err;
  }
  EXPECT_EQ(tool.run("table /nonexistent/x.dat"), 2);
}

}  // namespace
}  // namespace arv
