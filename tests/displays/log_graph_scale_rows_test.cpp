// The Scales dialog's rows read back into fixed ranges: every channel offered, the fixed ones with
// their limits, and a bad row named with what is wrong in it.
#include "displays/log_graph/log_graph_scale_rows.h"

#include <gtest/gtest.h>

namespace arv {
namespace {

TEST(LogGraphScaleRows, everyChannelHasARowAndTheFixedOnesTheirLimits) {
  const std::vector<ScaleRow> rows =
      scaleRowsOf({{LogGraphChannel::Wideband, 10.5, 18}, {LogGraphChannel::Rpm, 0, 8000}});
  ASSERT_EQ(rows.size(), kLogGraphChannels.size());
  for (size_t i = 0; i < rows.size(); ++i) {
    const ScaleRow& row = rows[i];
    EXPECT_EQ(row.channel, kLogGraphChannels[i].channel);
    const bool fixed =
        row.channel == LogGraphChannel::Wideband || row.channel == LogGraphChannel::Rpm;
    EXPECT_EQ(row.fixed, fixed) << kLogGraphChannels[i].name;
  }
  const ScaleRow& wb = rows[static_cast<size_t>(LogGraphChannel::Wideband)];
  EXPECT_EQ(wb.low, "10.5");
  EXPECT_EQ(wb.high, "18");
  // An automatic row starts from the channel's nominal range.
  EXPECT_EQ(rows[static_cast<size_t>(LogGraphChannel::Map)].high, "105");
  // Read back unchanged, they give the same ranges in the channels' order.
  const ScaleRowsCheck back = rangesOfScaleRows(rows);
  ASSERT_TRUE(back.ok()) << back.error;
  EXPECT_EQ(back.ranges, (std::vector<LogGraphFixedRange>{{LogGraphChannel::Rpm, 0, 8000},
                                                          {LogGraphChannel::Wideband, 10.5, 18}}));
}

TEST(LogGraphScaleRows, aFixedRowNeedsTwoNumbersTheMinimumBelowTheMaximum) {
  const struct {
    const char* low;
    const char* high;
    const char* error;  // empty: good
    bool inMaximum;
  } cases[] = {
      {"0", "9000", "", false},
      {" -20 ", "+40.5", "", false},
      {"abc", "9000", "MAP: the minimum 'abc' is not a number", false},
      {"0", "", "MAP: the maximum '' is not a number", true},
      {"1,5", "9", "MAP: the minimum '1,5' is not a number", false},
      {"0", "9000x", "MAP: the maximum '9000x' is not a number", true},
      {"nan", "1", "MAP: the minimum 'nan' is not a number", false},
      {"0", "inf", "MAP: the maximum 'inf' is not a number", true},
      {"50", "50", "MAP: the minimum must be below the maximum", false},
      {"90", "10", "MAP: the minimum must be below the maximum", false},
      {"0", "2e6", "MAP: the limits must lie between -1000000 and 1000000", true},
  };
  for (const auto& c : cases) {
    std::vector<ScaleRow> rows = scaleRowsOf({});
    ScaleRow& map = rows[static_cast<size_t>(LogGraphChannel::Map)];
    map = {LogGraphChannel::Map, true, c.low, c.high};
    // An automatic row is not read, whatever it holds.
    rows[0].low = "junk";
    const ScaleRowsCheck check = rangesOfScaleRows(rows);
    SCOPED_TRACE(std::string(c.low) + " / " + c.high);
    EXPECT_EQ(check.error, c.error);
    if (check.ok()) {
      ASSERT_EQ(check.ranges.size(), 1u);
      EXPECT_EQ(check.ranges[0].channel, LogGraphChannel::Map);
      EXPECT_LT(check.ranges[0].low, check.ranges[0].high);
    } else {
      EXPECT_TRUE(check.ranges.empty());
      EXPECT_EQ(check.row, static_cast<int>(LogGraphChannel::Map));
      EXPECT_EQ(check.inMaximum, c.inMaximum);
    }
  }
}

}  // namespace
}  // namespace arv
