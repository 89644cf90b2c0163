// The log table over the VE grid: lines placed in known cells (ties, edges), each cell's
// statistics, the filters, the minimum count, knock rises across the counter's wrap, the target
// error and the walk through a cell's lines.
#include "analysis/log_table/log_table.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "analysis/analysis_line_format.h"
#include "analysis/log_table/table_state_file.h"
#include "analysis/log_table/table_text.h"
#include "protocol/status_bits.h"
#include "support/analysis_log_fixture.h"
#include "support/scratch_folder.h"
#include "support/test_files.h"

namespace arv {
namespace {

using analysis_test::idlePayload;

// One synthetic line: where it lies and what the filters and channels read of it.
struct Line {
  // The defaults place a line at 1000 RPM and 40 kPa, both breakpoints, so a test that names only
  // other fields finds its lines in that one cell.
  int rpm = 1000;
  int map = 40;
  // A value of 0 stands for no reading: the target tables leave such a line out, as they do one
  // whose afr is 0.
  double wb = 14.7;
  double tps = 10;
  double cts = 90;
  bool ae = false;
  bool de = false;
  // False counts as open loop, so the open-loop filter keeps a line that leaves this unset.
  bool closedLoop = false;
  // The running counter as it stands at this line, not a number of events. Events come from
  // comparing it with the line before, and it wraps from 65535 to 0.
  uint16_t knock = 0;
  float afr = 14.7F;
};

// Turns the short descriptions into real analysis lines by overwriting a decoded idle frame and
// formatting it, so the table reads its values back from text as it would from a log. Knock and
// afr travel beside the text in vectors, where entry i belongs to line i.
TableLines tableOf(const std::vector<Line>& lines) {
  std::string bytes;
  std::vector<uint16_t> knock;
  std::vector<float> afr;
  for (const Line& l : lines) {
    DataFrame p = idlePayload(100);
    EngineValues v = decodeEngineValues(p.data(), {});
    v.rpm = l.rpm;
    v.map = l.map;
    v.tps = l.tps;
    v.cts = l.cts;
    // Clears whatever bits the idle frame carries, so that only the flags a test asks for can
    // trigger a filter.
    v.statusBits = 0;
    if (l.ae) v.statusBits |= 1u << statusBitRow(StatusBitId::Ae);
    if (l.de) v.statusBits |= 1u << statusBitRow(StatusBitId::De);
    if (l.closedLoop) v.statusBits |= 1u << statusBitRow(StatusBitId::ClosedLoop);
    const AnalysisLine text = formatAnalysisLine(p.data(), v, LineFlag::Plain, l.wb);
    bytes.append(text.data(), text.size());
    knock.push_back(l.knock);
    afr.push_back(l.afr);
  }
  MemoryLineStore store(bytes);
  return TableLines::fromLines(store, knock, afr, std::vector<float>(lines.size(), 50.0F));
}

// Finds a breakpoint by exact match, not the nearest one. The table is needed because the rows
// differ between sizes: row index 31 is 6375 RPM in the 32-row table and 6500 in the 35-row one.
int rowOf(const LogTable& t, int rpm) {
  for (int r = 0; r < t.rows(); ++r) {
    if (t.rpmAt(r) == rpm) return r;
  }
  return -1;
}

// Needs no table, since the MAP breakpoints are the same for both sizes. A value that is no
// breakpoint gives -1.
int columnOf(int map) {
  for (int c = 0; c < LogTable::columns(); ++c) {
    if (LogTable::mapAt(c) == map) return c;
  }
  return -1;
}

// Both values must be exact breakpoints of the table, because a -1 from either lookup would go
// straight on to cell() as an index.
long countAt(const LogTable& t, int rpm, int map) {
  return t.cell(rowOf(t, rpm), columnOf(map)).count;
}

TEST(LogTablePlacement, eachLineGoesToItsNearestBreakpointsTiesDownEdgesToTheEnds) {
  struct Case {
    int rpm, map;
    // The size asked for, which decides the cell near the top: 9000 RPM ends at 6375 with 32 rows
    // and at 8000 with 35.
    int rows;
    int cellRpm, cellMap;
  };
  const Case cases[] = {
      {400, 20, 32, 400, 20},      // on the breakpoints
      {450, 22, 32, 400, 20},      // an RPM tie goes down; 22 kPa is nearer 20
      {451, 23, 32, 500, 25},      // just past the tie
      {2100, 75, 32, 2000, 70},    // ties between 2000/2200 and 70/80
      {2101, 76, 32, 2200, 80},    //
      {3800, 95, 32, 3600, 90},    // the 3600/4000 tie; the 90/100 tie
      {6187, 85, 32, 6000, 80},    // below the 6000/6375 midpoint; the 80/90 tie
      {6188, 86, 32, 6375, 90},    //
      {150, 10, 32, 400, 20},      // below both axes: the first cells
      {9000, 105, 32, 6375, 100},  // above both: the 32-row table's top row, the last column
      {9000, 105, 35, 8000, 100},  // the 35-row table goes on to 8000
      {6430, 60, 35, 6500, 60},    // row 32 of the 35-row table is 6500
      {6437, 60, 32, 6375, 60},    // and of the 32-row table 6375
  };
  for (const Case& c : cases) {
    const TableLines lines = tableOf({{.rpm = c.rpm, .map = c.map}});
    const LogTable t = buildLogTable(lines, {.minCount = 1, .rows = c.rows});
    SCOPED_TRACE(std::to_string(c.rpm) + " RPM " + std::to_string(c.map) + " kPa");
    ASSERT_EQ(t.rows(), c.rows);
    EXPECT_EQ(countAt(t, c.cellRpm, c.cellMap), 1);
    // Cells are numbered row by row, 14 columns to a row. 451 RPM and 23 kPa fall in row 1, column
    // 1, which is cell 1 * 14 + 1 = 15.
    EXPECT_EQ(t.cellOfLine()[0], rowOf(t, c.cellRpm) * 14 + columnOf(c.cellMap));
  }
}

TEST(LogTablePlacement, theLogChoosesTheExtendedRowsOnceItReachesThem) {
  // With no row count given, the log's highest RPM decides: 6687 still gets 32 rows, and a single
  // line at 6688 is enough for 35.
  EXPECT_EQ(buildLogTable(tableOf({{.rpm = 6687}}), {}).rows(), 32);
  const LogTable t = buildLogTable(tableOf({{.rpm = 1000}, {.rpm = 6688}}), {});
  EXPECT_EQ(t.rows(), 35);
  EXPECT_EQ(t.rpmAt(31), 6500);
  EXPECT_EQ(t.rpmAt(34), 8000);
}

TEST(LogTableCells, meanLeastGreatestCountAndTheMinimumCount) {
  // The first three lines differ slightly but share the 2000 RPM, 50 kPa cell; their wideband
  // values add up to 42.5. The last two average (12.0 + 12.4) / 2 = 12.2.
  const std::vector<Line> lines = {
      {.rpm = 2000, .map = 50, .wb = 13.0}, {.rpm = 2010, .map = 51, .wb = 14.0},
      {.rpm = 1990, .map = 49, .wb = 15.5}, {.rpm = 3000, .map = 30, .wb = 12.0},
      {.rpm = 3000, .map = 30, .wb = 12.4},
  };
  const TableLines table = tableOf(lines);
  struct Case {
    TableStat stat;
    int minCount;
    std::optional<double> full;  // the 2000 RPM, 50 kPa cell of three lines
    std::optional<double> pair;  // the 3000 RPM, 30 kPa cell of two
  };
  // The minimum blanks every statistic alike, the count included: with a minimum of 4 the cell of
  // three lines shows nothing rather than 3.
  const Case cases[] = {
      {TableStat::Mean, 3, 42.5 / 3, std::nullopt},
      {TableStat::Min, 3, 13.0, std::nullopt},
      {TableStat::Max, 3, 15.5, std::nullopt},
      {TableStat::Count, 3, 3, std::nullopt},
      {TableStat::Mean, 2, 42.5 / 3, 12.2},
      {TableStat::Count, 4, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    const LogTable t = buildLogTable(table, {.stat = c.stat, .minCount = c.minCount});
    SCOPED_TRACE(static_cast<int>(c.stat) * 10 + c.minCount);
    const std::optional<double> full = t.value(rowOf(t, 2000), columnOf(50));
    const std::optional<double> pair = t.value(rowOf(t, 3000), columnOf(30));
    // These must stop the test on a mismatch, because the checks below dereference the expected
    // value whenever the actual one is present.
    ASSERT_EQ(full.has_value(), c.full.has_value());
    ASSERT_EQ(pair.has_value(), c.pair.has_value());
    if (full) {
      EXPECT_NEAR(*full, *c.full, 1e-5);
    }
    if (pair) {
      EXPECT_NEAR(*pair, *c.pair, 1e-5);
    }
    // Every other cell is empty and so blank.
    EXPECT_FALSE(t.value(rowOf(t, 400), columnOf(20)).has_value());
  }
}

TEST(LogTableFilters, eachFilterLeavesOutExactlyItsLines) {
  // Line i lies at 1000 + 100 i RPM, in a row of its own.
  std::vector<Line> lines(10);
  // The lines run from 1000 to 1900 RPM, each on a breakpoint, which the exact lookup in countAt
  // relies on.
  for (size_t i = 0; i < lines.size(); ++i) lines[i].rpm = 1000 + 100 * static_cast<int>(i);
  // The default throttle of 10 passes the 8 to 50 window used below, while 5 and 60 fall on either
  // side of it.
  lines[1].tps = 5;
  lines[2].tps = 60;
  lines[3].cts = 40;
  lines[4].ae = true;
  lines[7].de = true;
  lines[8].closedLoop = true;
  lines[9].closedLoop = true;
  const TableLines table = tableOf(lines);
  struct Case {
    const char* name;
    LogTableOptions options;
    std::vector<int> kept;  // line indices
  };
  // The bounds of the line range are inclusive: 2 to 4 keeps three lines.
  const Case cases[] = {
      {"none", {}, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {"tps", {.tpsLow = 8, .tpsHigh = 50}, {0, 3, 4, 5, 6, 7, 8, 9}},
      {"coolant", {.minCoolant = 60}, {0, 1, 2, 4, 5, 6, 7, 8, 9}},
      {"enrichment and one line after",
       {.noEnrichment = true, .enrichmentHoldoff = 1},
       {0, 1, 2, 3, 6, 9}},
      {"enrichment only", {.noEnrichment = true, .enrichmentHoldoff = 0}, {0, 1, 2, 3, 5, 6, 8, 9}},
      {"closed loop", {.loop = TableLoop::ClosedOnly}, {8, 9}},
      {"open loop", {.loop = TableLoop::OpenOnly}, {0, 1, 2, 3, 4, 5, 6, 7}},
      {"line range", {.firstLine = 2, .lastLine = 4}, {2, 3, 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogTableOptions options = c.options;
    // Each line is alone in its cell, so a higher minimum would blank them all.
    options.minCount = 1;
    const LogTable t = buildLogTable(table, options);
    std::vector<int> kept;
    for (size_t i = 0; i < lines.size(); ++i) {
      // A line that a filter left out has a negative cell number.
      if (t.cellOfLine()[i] >= 0) kept.push_back(static_cast<int>(i));
    }
    EXPECT_EQ(kept, c.kept);
    for (int i : kept) EXPECT_EQ(countAt(t, lines[static_cast<size_t>(i)].rpm, 40), 1);
  }
}

// Each line whose counter rose is one event, however far it rose, as find and summary count them.
TEST(LogTableKnock, eventsAddUpPerCellAcrossTheWrapAndAResetAddsNothing) {
  // An event belongs to the cell of the line on which the counter is seen to have risen, so the
  // step from 65535 at 3000 RPM to 1 at 4000 RPM counts at 4000. The first line has no predecessor
  // and adds nothing.
  const std::vector<Line> lines = {
      {.rpm = 3000, .knock = 65533}, {.rpm = 3000, .knock = 65535},  // +2: one event
      {.rpm = 4000, .knock = 1},                                     // +2 across the wrap
      {.rpm = 4000, .knock = 1},     {.rpm = 3000, .knock = 0},      // a reset: none
      {.rpm = 3000, .knock = 3},                                     // +3: one event
      {.rpm = 5200, .knock = 3},
  };
  const LogTable t = buildLogTable(
      tableOf(lines), {.channel = kKnockTableChannel, .stat = TableStat::Sum, .minCount = 1});
  EXPECT_EQ(t.value(rowOf(t, 3000), columnOf(40)), 2.0);
  EXPECT_EQ(t.value(rowOf(t, 4000), columnOf(40)), 1.0);
  // The cell has a line but no rise, so it shows 0 and not a blank.
  EXPECT_EQ(t.value(rowOf(t, 5200), columnOf(40)), 0.0);
  EXPECT_EQ(t.decimals(), 0);
}

TEST(LogTableTarget, leanShowsAsPositiveErrorAndLinesWithoutARatioAreLeftOut) {
  // Only the first two lines have both a wideband value and a target. Their differences are 0.7
  // and 0, mean 0.35; their ratios are 15.4 / 14.7 and 1.
  const std::vector<Line> lines = {{.wb = 15.4, .afr = 14.7F},
                                   {.wb = 14.0, .afr = 14.0F},
                                   {.wb = 0, .afr = 14.7F},
                                   {.wb = 13.0, .afr = 0}};
  const TableLines table = tableOf(lines);
  const LogTable difference =
      buildLogTable(table, {.target = TableTarget::Difference, .minCount = 1});
  const int row = rowOf(difference, 1000);
  EXPECT_EQ(difference.cell(row, columnOf(40)).count, 2);
  EXPECT_NEAR(*difference.value(row, columnOf(40)), 0.35, 1e-4);
  const LogTable ratio = buildLogTable(table, {.target = TableTarget::Ratio, .minCount = 1});
  EXPECT_NEAR(*ratio.value(row, columnOf(40)), (15.4 / 14.7 + 1.0) / 2, 1e-4);
}

TEST(LogTableWalk, nextLineInACellWrapsToTheFirst) {
  const std::vector<Line> lines = {
      {.rpm = 2000}, {.rpm = 3000}, {.rpm = 2000}, {.rpm = 3000}, {.rpm = 2000}};
  const LogTable t = buildLogTable(tableOf(lines), {.minCount = 1});
  const int row = rowOf(t, 2000);
  EXPECT_EQ(t.nextLineIn(row, columnOf(40), -1), 0);
  EXPECT_EQ(t.nextLineIn(row, columnOf(40), 0), 2);
  EXPECT_EQ(t.nextLineIn(row, columnOf(40), 2), 4);
  EXPECT_EQ(t.nextLineIn(row, columnOf(40), 4), 0);
  EXPECT_EQ(t.nextLineIn(row, columnOf(90), 0), std::nullopt);
  const auto range = t.valueRange();
  ASSERT_TRUE(range.has_value());
}

TEST(LogTableText, blankCellsStayEmptyAndNoValuePrintsAsMinusZero) {
  // The mean difference is 14.0 - 14.004 = -0.004, which plain rounding to two decimals would
  // print as -0.00. The afr goes in beside the text, so its third decimal survives.
  const LogTable t = buildLogTable(
      tableOf(
          {{.wb = 14.0, .afr = 14.004F}, {.wb = 14.0, .afr = 14.004F}, {.rpm = 2000, .map = 100}}),
      {.target = TableTarget::Difference, .minCount = 2});
  const std::vector<std::string> csv = test::linesOf(logTableText(t, TableTextForm::Csv));
  // One heading line and 32 rows, so the row with index r is at csv[r + 1].
  ASSERT_EQ(csv.size(), 33u);
  EXPECT_EQ(csv[0], "RPM/MAP,20,25,30,35,40,45,50,55,60,65,70,80,90,100\r");
  EXPECT_EQ(csv[7], "1000,,,,,0.00,,,,,,,,,\r");
  EXPECT_EQ(csv[17], "2000,,,,,,,,,,,,,,\r");  // one line, under the minimum count
  // Columns are eight characters wide and blanks are padded too: the 72 spaces at the end are the
  // nine empty columns after 40 kPa.
  const std::vector<std::string> aligned = test::linesOf(logTableText(t, TableTextForm::Aligned));
  EXPECT_EQ(aligned[7],
            "    1000                                    0.00" + std::string(72, ' ') + "\r");
}

TEST(LogTableStateFile, choicesRoundTripAndDamagedLinesKeepTheirDefaults) {
  test::ScratchFolder scratch;
  const std::string path = scratch.path(kTableStateFileName);
  EXPECT_EQ(loadTableState(path), TableState{});  // no file yet
  TableState state;
  state.options = {.channel = kKnockTableChannel,
                   .stat = TableStat::Max,
                   .target = TableTarget::Ratio,
                   .tpsLow = 12.5,
                   .tpsHigh = 80,
                   .minCoolant = 70,
                   .noEnrichment = true,
                   .enrichmentHoldoff = 10,
                   .loop = TableLoop::OpenOnly,
                   .minCount = 7,
                   .rows = 35};
  state.xPos = 40;
  state.yPos = 60;
  ASSERT_TRUE(saveTableState(path, state));
  EXPECT_EQ(loadTableState(path), state);
  EXPECT_NE(test::readTextFile(path).find("[CHANNEL] KNOCK\r\n[STAT] max\r\n"), std::string::npos);

  // Each line is judged alone: an unknown name, a number out of range, a word for a number or an
  // empty value leaves that choice at its default, and the good lines after it are still read.
  test::writeTextFile(path,
                      "[CHANNEL] NOPE\r\n[STAT] median\r\n[MINCOUNT] 0\r\n[ROWS] 33\r\n"
                      "[TPSLOW] x\r\n[MINCTS] \r\n[XPOS] 12\r\n[LOOP] closed\r\n");
  TableState expected;
  expected.xPos = 12;
  expected.options.loop = TableLoop::ClosedOnly;
  EXPECT_EQ(loadTableState(path), expected);
  // Here the file is refused as a whole: the XPOS line is well formed, yet its 12 is not taken
  // over.
  test::writeTextFile(path, "[XPOS] 12\r\n" + std::string(5000, ' '));
  EXPECT_EQ(loadTableState(path), TableState{});  // not this program's file
}

}  // namespace
}  // namespace arv
