// The min/max pyramid behind the Log Graph's curves: every stretch's lowest and highest value as a
// plain scan finds them, and the curve drawn from it point for point as from the scan.
#include "analysis/log_graph/log_graph_curve_blocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <utility>
#include <vector>

#include "analysis/log_graph/log_graph_curve.h"

namespace arv {
namespace {

// Noise with level runs, spikes and signed zeros, the kinds of values a channel holds.
std::vector<float> channelLike(size_t count, uint32_t seed) {
  std::mt19937 random(seed);
  std::vector<float> values(count);
  float level = 800;
  for (size_t i = 0; i < count; ++i) {
    const uint32_t r = random();
    if (r % 97 == 0) level = static_cast<float>(r % 7000);
    // The remainder is made signed before 20 is taken off; in unsigned arithmetic a remainder of 5
    // would wrap to a huge number instead of giving -15.
    values[i] = r % 5 == 0 ? level : level + static_cast<float>(static_cast<int>(r % 41) - 20);
    if (r % 1013 == 0) values[i] = (r & 1) != 0 ? -0.0F : 0.0F;
  }
  return values;
}

// Plain equality holds between 0.0 and -0.0, so the sign is compared as well.
bool sameFloat(float a, float b) { return std::signbit(a) == std::signbit(b) && a == b; }

TEST(ValueBlocks, everyStretchHasTheLowestAndHighestAScanFinds) {
  for (const size_t count :
       {size_t{0}, size_t{1}, size_t{15}, size_t{16}, size_t{17}, size_t{1000}, size_t{61200}}) {
    const std::vector<float> values = channelLike(count, static_cast<uint32_t>(count));
    const ValueBlocks blocks(values);
    std::mt19937 random(7);
    for (int trial = 0; trial < 400; ++trial) {
      const long n = static_cast<long>(count);
      // The remainder is taken by n + 1 so that a bound can equal the count, which lets a stretch
      // reach the last value.
      long first = n == 0 ? 0 : static_cast<long>(random() % static_cast<uint32_t>(n + 1));
      long end = n == 0 ? 0 : static_cast<long>(random() % static_cast<uint32_t>(n + 1));
      if (first > end) std::swap(first, end);
      const ValueExtent e = blocks.extent(values, first, end);
      ASSERT_EQ(e.any, first < end);
      // An empty stretch has no element for minmax_element to point at, so its result must not be
      // dereferenced.
      if (first == end) continue;
      // Among equal values minmax_element gives the first lowest and the last highest. With zeros
      // of both signs in a stretch that decides the sign, and the blocks must choose alike.
      const auto [low, high] = std::minmax_element(values.begin() + first, values.begin() + end);
      ASSERT_TRUE(sameFloat(e.low, *low)) << count << " " << first << " " << end;
      ASSERT_TRUE(sameFloat(e.high, *high)) << count << " " << first << " " << end;
    }
  }
}

// The curve's points as they were found before the pyramid, by a scan of each column's lines.
std::vector<LogGraphPoint> scannedCurve(const std::vector<float>& values, long shift,
                                        const LogGraphView& view, int width) {
  std::vector<LogGraphPoint> points;
  const long span = view.span();
  const auto size = static_cast<long>(values.size());
  float previous = 0;
  for (int column = 0; column < width; ++column) {
    const long from = view.first() + (column * span + width - 1) / width;
    const long to = view.first() + ((column + 1) * span + width - 1) / width;
    const long a = std::clamp(from - shift, 0L, size);
    const long b = std::clamp(to - shift, 0L, size);
    if (a >= b) continue;
    const auto [low, high] = std::minmax_element(values.begin() + a, values.begin() + b);
    // The first column drawn has no earlier value to come from, so it starts from its own first
    // line.
    if (points.empty()) previous = values[static_cast<size_t>(a)];
    // The extreme nearer the previous column's last value comes first: after 800, a column from
    // 780 to 900 gives 780, then 900. A tie puts the low one first.
    const bool upwards = previous - *low <= *high - previous;
    points.push_back({column, upwards ? *low : *high});
    if (*high != *low) points.push_back({column, upwards ? *high : *low});
    previous = values[static_cast<size_t>(b - 1)];
  }
  return points;
}

TEST(ValueBlocks, theCurveOfEveryZoomFromFiftyLinesToTheWholeLogIsTheScannedOne) {
  const std::vector<float> values = channelLike(61200, 3);
  const ValueBlocks blocks(values);
  for (const long span : {50L, 719L, 1020L, 5000L, 30011L, 61200L}) {
    for (const auto& [shift, width] : {std::pair{0L, 40}, {333L, 718}, {-1234L, 718}, {0L, 718}}) {
      LogGraphView view(61200);
      // The view stops 77 lines short of the log's end where there is room, so its start is not a
      // round line number; the whole log starts at 0.
      view.show(61200 - span - 77 > 0 ? 61200 - span - 77 : 0, span);
      if (span <= width) continue;  // a point a line: no extent is looked up
      const std::vector<LogGraphPoint> drawn =
          logGraphCurvePoints(values, blocks, shift, view, width);
      const std::vector<LogGraphPoint> scanned = scannedCurve(values, shift, view, width);
      ASSERT_EQ(drawn.size(), scanned.size()) << span << " " << shift;
      for (size_t i = 0; i < drawn.size(); ++i) {
        ASSERT_EQ(drawn[i].x, scanned[i].x) << span << " " << shift << " " << i;
        ASSERT_TRUE(sameFloat(drawn[i].value, scanned[i].value))
            << span << " " << shift << " " << i;
      }
      const ValueExtent whole = logGraphValueExtent(values, blocks, shift, view);
      const long a = std::clamp(view.first() - shift, 0L, 61200L);
      const long b = std::clamp(view.first() + span - shift, 0L, 61200L);
      ASSERT_EQ(whole.any, a < b);
      if (a == b) continue;
      const auto [low, high] = std::minmax_element(values.begin() + a, values.begin() + b);
      EXPECT_TRUE(sameFloat(whole.low, *low) && sameFloat(whole.high, *high)) << span << shift;
    }
  }
}

}  // namespace
}  // namespace arv
