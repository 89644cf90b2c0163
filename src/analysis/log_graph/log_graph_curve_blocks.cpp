// The min/max pyramid of a channel's values.
#include "analysis/log_graph/log_graph_curve_blocks.h"

#include <algorithm>

namespace arv {

namespace {

// Gathers values in order with std::minmax_element's choice among equals (the first lowest, the
// last highest), so that the blocks give exactly what a scan would, down to the sign of a zero.
struct Gathered {
  float low = 0;
  float high = 0;
  bool any = false;
  void take(float blockLow, float blockHigh) {
    if (!any || blockLow < low) low = blockLow;
    if (!any || !(blockHigh < high)) high = blockHigh;
    any = true;
  }
};

}  // namespace

ValueExtent ValueExtent::joined(const ValueExtent& other) const {
  if (!other.any) return *this;
  if (!any) return other;
  return {std::min(low, other.low), std::max(high, other.high), true};
}

ValueBlocks::ValueBlocks(const std::vector<float>& values) {
  const auto count = static_cast<long>(values.size());
  std::vector<Block> level;
  level.reserve(static_cast<size_t>(count / kFirstBlock));
  for (long at = 0; at + kFirstBlock <= count; at += kFirstBlock) {
    Gathered g;
    for (long i = at; i < at + kFirstBlock; ++i)
      g.take(values[static_cast<size_t>(i)], values[static_cast<size_t>(i)]);
    level.push_back({g.low, g.high});
  }
  while (!level.empty()) {
    std::vector<Block> above;
    above.reserve(level.size() / 2);
    for (size_t i = 0; i + 1 < level.size(); i += 2) {
      Gathered g;
      g.take(level[i].low, level[i].high);
      g.take(level[i + 1].low, level[i + 1].high);
      above.push_back({g.low, g.high});
    }
    levels_.push_back(std::move(level));
    level = std::move(above);
  }
}

ValueExtent ValueBlocks::extent(const std::vector<float>& values, long first, long end) const {
  Gathered g;
  long at = first;
  for (; at < end && at % kFirstBlock != 0; ++at)
    g.take(values[static_cast<size_t>(at)], values[static_cast<size_t>(at)]);
  const auto levels = static_cast<int>(levels_.size());
  while (levels > 0 && at + kFirstBlock <= end) {
    // The largest block that starts here and ends inside the stretch.
    int level = 0;
    while (level + 1 < levels && at % (kFirstBlock << (level + 1)) == 0 &&
           at + (kFirstBlock << (level + 1)) <= end) {
      ++level;
    }
    const Block& b = levels_[level][static_cast<size_t>(at / (kFirstBlock << level))];
    g.take(b.low, b.high);
    at += kFirstBlock << level;
  }
  for (; at < end; ++at) g.take(values[static_cast<size_t>(at)], values[static_cast<size_t>(at)]);
  return {g.low, g.high, g.any};
}

}  // namespace arv
