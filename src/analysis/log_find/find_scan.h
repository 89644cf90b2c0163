// Where a find condition holds in a log: runs of consecutive matching lines ("stretches"), with
// the largest value of each field the condition names over each run.
#pragma once

#include <cstdint>
#include <vector>

#include "analysis/line_store.h"
#include "analysis/log_find/find_condition.h"

namespace arv {

struct FindStretch {
  long first = 0;              // first matching line
  long last = 0;               // last matching line of the run
  std::vector<double> maxima;  // one per FindCondition::namedFields(), in that order
  long lines() const { return last - first + 1; }
  friend bool operator==(const FindStretch&, const FindStretch&) = default;
};

// Feeds the lines of a log in order and merges the matching ones into stretches; a run still
// open at the last line is closed by finish().
class FindScan {
 public:
  explicit FindScan(const FindCondition& condition) : condition_(condition) {}
  void line(const FindLine& line);
  std::vector<FindStretch> finish();
  long matchingLines() const { return matching_; }

 private:
  const FindCondition& condition_;
  std::vector<FindStretch> stretches_;
  long next_ = 0;
  bool open_ = false;
  long matching_ = 0;
};

// The file's own flag of a line whose flag byte holds the highlight instead.
struct HighlightedFlag {
  long line = -1;
  char flag = '0';
};

// Every stretch of the lines in store. knockCounts: the knock counter of each line's frame from
// the build (a line past its end counts as no knock).
std::vector<FindStretch> findStretches(const FindCondition& condition, LineStore& store,
                                       const std::vector<uint16_t>& knockCounts,
                                       HighlightedFlag highlighted = {});

// The total of the stretches' lines.
long matchingLineCount(const std::vector<FindStretch>& stretches);

// The first matching line after `from` (or, backward, before it); nothing when there is none in
// that direction. stretches in their order in the log.
std::optional<long> nextMatchingLine(const std::vector<FindStretch>& stretches, long from,
                                     bool backward);

}  // namespace arv
