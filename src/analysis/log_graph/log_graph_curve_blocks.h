// The lowest and highest value of every block of a channel's values at block sizes 16, 32, 64 …
// (a min/max pyramid), so that the extent of any stretch of lines, one pixel column's or the
// whole view's, takes a few dozen looks instead of a scan of every line: a redraw costs the same
// for a ten-hour log as for a minute.
#pragma once

#include <vector>

namespace arv {

struct ValueExtent {
  float low = 0;
  float high = 0;
  bool any = false;
  bool empty() const { return !any; }
  ValueExtent joined(const ValueExtent& other) const;
};

class ValueBlocks {
 public:
  ValueBlocks() = default;
  explicit ValueBlocks(const std::vector<float>& values);

  // The lowest and highest of values[first … end − 1]; values must be the ones the blocks were
  // made of. The same as std::minmax_element over them.
  ValueExtent extent(const std::vector<float>& values, long first, long end) const;

 private:
  struct Block {
    float low;
    float high;
  };
  // levels_[k] holds the whole blocks of kFirstBlock << k values.
  static constexpr long kFirstBlock = 16;
  std::vector<std::vector<Block>> levels_;
};

}  // namespace arv
