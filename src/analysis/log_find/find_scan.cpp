// Merging matching lines into stretches and stepping from one matching line to the next.
#include "analysis/log_find/find_scan.h"

#include <algorithm>

#include "analysis/analysis_line.h"

namespace arv {

namespace {

// Lines read from the store at a time.
constexpr long kChunkLines = 512;

}  // namespace

// Every line must be passed, matching or not, because next_ numbers the lines by counting calls. A
// line that fails closes the current run, so matches on 4, 5 and 7 give the stretches 4-5 and 7-7.
// The maxima start from the run's first line rather than 0, so a field that stays negative keeps
// its true maximum.
void FindScan::line(const FindLine& line) {
  const long index = next_++;
  if (!condition_.matches(line)) {
    open_ = false;
    return;
  }
  ++matching_;
  const std::vector<FindField>& fields = condition_.namedFields();
  if (!open_) {
    FindStretch stretch{index, index, {}};
    stretch.maxima.reserve(fields.size());
    for (FindField f : fields) {
      stretch.maxima.push_back(findFieldValue(f, line, condition_.kphLines()));
    }
    stretches_.push_back(std::move(stretch));
    open_ = true;
    return;
  }
  FindStretch& stretch = stretches_.back();
  stretch.last = index;
  for (size_t i = 0; i < fields.size(); ++i) {
    stretch.maxima[i] =
        std::max(stretch.maxima[i], findFieldValue(fields[i], line, condition_.kphLines()));
  }
}

// Hands the stretches over and leaves the line count running, so another log needs a new FindScan.
std::vector<FindStretch> FindScan::finish() {
  open_ = false;
  return std::move(stretches_);
}

std::vector<FindStretch> findStretches(const FindCondition& condition, LineStore& store,
                                       const std::vector<uint16_t>& knockCounts,
                                       HighlightedFlag highlighted) {
  FindScan scan(condition);
  std::vector<char> chunk(static_cast<size_t>(kChunkLines * kAnalysisLineSize));
  const long total = store.size() / kAnalysisLineSize;
  for (long first = 0; first < total; first += kChunkLines) {
    const long wanted = std::min(kChunkLines, total - first);
    const size_t got = store.read(first * kAnalysisLineSize, chunk.data(),
                                  static_cast<size_t>(wanted * kAnalysisLineSize));
    // A short read may end inside a line; the division drops that partial line, and the scan then
    // stops with the stretches found so far.
    const long whole = static_cast<long>(got) / kAnalysisLineSize;
    for (long i = 0; i < whole; ++i) {
      const long index = first + i;
      FindLine line;
      line.text = chunk.data() + i * kAnalysisLineSize;
      line.flag = index == highlighted.line ? highlighted.flag : line.text[0];
      const auto at = static_cast<size_t>(index);
      // The first line has no predecessor, so its counter cannot count as risen.
      if (at < knockCounts.size()) {
        line.knockCount = knockCounts[at];
        line.knockRose = at > 0 && knockCounterRose(knockCounts[at - 1], knockCounts[at]);
      }
      scan.line(line);
    }
    if (whole < wanted) break;
  }
  return scan.finish();
}

long matchingLineCount(const std::vector<FindStretch>& stretches) {
  long total = 0;
  for (const FindStretch& s : stretches) total += s.lines();
  return total;
}

// Both searches are binary and need stretches sorted and not overlapping. With one stretch 10-20,
// going forward from 5 gives 10, from 12 gives 13 and from 20 gives nothing; going backward from
// 25 gives 20, from 12 gives 11 and from 10 gives nothing. from itself need not match.
std::optional<long> nextMatchingLine(const std::vector<FindStretch>& stretches, long from,
                                     bool backward) {
  if (!backward) {
    // The first stretch that ends after `from`.
    auto it = std::upper_bound(stretches.begin(), stretches.end(), from,
                               [](long line, const FindStretch& s) { return line < s.last; });
    if (it == stretches.end()) return std::nullopt;
    return std::max(it->first, from + 1);
  }
  // The last stretch that starts before `from`.
  auto it = std::lower_bound(stretches.begin(), stretches.end(), from,
                             [](const FindStretch& s, long line) { return s.first < line; });
  if (it == stretches.begin()) return std::nullopt;
  --it;
  return std::min(it->last, from - 1);
}

}  // namespace arv
