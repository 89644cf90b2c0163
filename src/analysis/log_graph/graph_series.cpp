// Reading the analysis file into the graph's columns.
#include "analysis/log_graph/graph_series.h"

#include <algorithm>

#include "analysis/analysis_line.h"

namespace arv {

namespace {

// "h:mm:ss" in columns 12-18.
int runSecondsOf(const char* line) {
  auto digit = [&](int c) { return line[c] >= '0' && line[c] <= '9' ? line[c] - '0' : 0; };
  return digit(12) * 3600 + (digit(14) * 10 + digit(15)) * 60 + digit(17) * 10 + digit(18);
}

constexpr long kLinesPerRead = 1024;

}  // namespace

GraphSeries GraphSeries::fromLines(LineStore& lines, const std::vector<uint16_t>& knockCounts) {
  GraphSeries s;
  const long total = lines.size() / kAnalysisLineSize;
  for (auto& column : s.values_) column.reserve(static_cast<size_t>(total));
  s.runSeconds_.reserve(static_cast<size_t>(total));
  for (size_t c = 0; c < kGraphChannels.size(); ++c) {
    s.ranges_[c] = {kGraphChannels[c].low, kGraphChannels[c].high};
  }

  std::vector<char> block(static_cast<size_t>(kLinesPerRead * kAnalysisLineSize));
  for (long first = 0; first < total; first += kLinesPerRead) {
    const long count = std::min(kLinesPerRead, total - first);
    const size_t want = static_cast<size_t>(count * kAnalysisLineSize);
    if (lines.read(first * kAnalysisLineSize, block.data(), want) != want) break;
    for (long i = 0; i < count; ++i) {
      const char* line = block.data() + i * kAnalysisLineSize;
      const long index = first + i;
      for (size_t c = 0; c < kGraphChannels.size(); ++c) {
        const double v = graphChannelValue(line, kGraphChannels[c].channel);
        s.values_[c].push_back(static_cast<float>(v));
        s.ranges_[c].low = std::min(s.ranges_[c].low, v);
        s.ranges_[c].high = std::max(s.ranges_[c].high, v);
      }
      s.runSeconds_.push_back(runSecondsOf(line));
      // A highlighted line has lost its own flag in the file; it is drawn as a plain line.
      if (line[0] == static_cast<char>(LineFlag::Mark)) s.markLines_.push_back(index);
      if (line[0] == static_cast<char>(LineFlag::Time)) s.timeLines_.push_back(index);
    }
  }

  const size_t known = std::min(knockCounts.size(), s.runSeconds_.size());
  for (size_t i = 1; i < known; ++i) {
    // The counter is 16 bits and wraps; a rise of more than half its range is a restart.
    const uint16_t rise = static_cast<uint16_t>(knockCounts[i] - knockCounts[i - 1]);
    if (rise != 0 && rise < 0x8000) s.knockLines_.push_back(static_cast<long>(i));
  }
  return s;
}

long GraphSeries::firstLineAtOrAfter(int seconds) const {
  for (size_t i = 0; i < runSeconds_.size(); ++i) {
    if (runSeconds_[i] >= seconds) return static_cast<long>(i);
  }
  return lineCount();
}

}  // namespace arv
