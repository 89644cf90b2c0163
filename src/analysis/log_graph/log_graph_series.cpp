// Reading the analysis file into the graph's columns.
#include "analysis/log_graph/log_graph_series.h"

#include <algorithm>

#include "analysis/analysis_line.h"
#include "analysis/quarter_mile.h"

namespace arv {

namespace {

// "h:mm:ss" in columns 12-18.
int runSecondsOf(const char* line) {
  auto digit = [&](int c) { return line[c] >= '0' && line[c] <= '9' ? line[c] - '0' : 0; };
  return digit(12) * 3600 + (digit(14) * 10 + digit(15)) * 60 + digit(17) * 10 + digit(18);
}

// A whole number printed right-aligned in columns first … last.
int digitsIn(const char* line, int first, int last) {
  int value = 0;
  for (int c = first; c <= last; ++c) {
    if (line[c] >= '0' && line[c] <= '9') value = value * 10 + (line[c] - '0');
  }
  return value;
}

constexpr long kLinesPerRead = 1024;

// The counter is 16 bits and wraps; a rise of more than half its range is a restart.
bool knockRise(uint16_t before, uint16_t after) {
  const auto rise = static_cast<uint16_t>(after - before);
  return rise != 0 && rise < 0x8000;
}

}  // namespace

void LogGraphSeries::reserve(long lines) {
  const auto n = static_cast<size_t>(std::max(0L, lines));
  for (size_t c = 0; c < values_.size(); ++c) {
    if (kept_[c]) values_[c].reserve(n);
  }
  runSeconds_.reserve(n);
  pulseCounts_.reserve(n);
  pulsesPerMile_.reserve(n);
  seconds_.reserve(n);
}

void LogGraphSeries::addLine(const char* line) {
  const long index = lineCount();
  for (size_t c = 0; c < kLogGraphChannels.size(); ++c) {
    if (!kept_[c]) continue;
    values_[c].push_back(
        static_cast<float>(logGraphChannelValue(line, kLogGraphChannels[c].channel)));
  }
  runSeconds_.push_back(runSecondsOf(line));
  pulseCounts_.push_back(static_cast<uint16_t>(digitsIn(line, 1, 3)));
  pulsesPerMile_.push_back(digitsIn(line, 5, 10));
  // A highlighted line has lost its own flag in the file; it is drawn as a plain line.
  if (line[0] == static_cast<char>(LineFlag::Mark)) markLines_.push_back(index);
  if (line[0] == static_cast<char>(LineFlag::Time)) timeLines_.push_back(index);
}

void LogGraphSeries::addValues(const LogGraphLineValues& line) {
  const long index = lineCount();
  for (size_t c = 0; c < line.values.size(); ++c) {
    if (kept_[c]) values_[c].push_back(line.values[c]);
  }
  runSeconds_.push_back(line.runSeconds);
  pulseCounts_.push_back(line.pulseCount);
  pulsesPerMile_.push_back(line.pulsesPerMile);
  if (line.flag == LineFlag::Mark) markLines_.push_back(index);
  if (line.flag == LineFlag::Time) timeLines_.push_back(index);
  if (index > 0 && knockRise(lastKnockCount_, line.knockCount)) knockLines_.push_back(index);
  lastKnockCount_ = line.knockCount;
}

void LogGraphSeries::finish(const std::vector<uint16_t>& knockCounts) {
  shareOutSeconds();
  for (size_t c = 0; c < values_.size(); ++c) blocks_[c] = ValueBlocks(values_[c]);
  const std::vector<float>& speed = values_[static_cast<size_t>(LogGraphChannel::Speed)];
  launchLine_ = -1;
  for (size_t i = 0; i + 1 < speed.size() && launchLine_ < 0; ++i) {
    if (speed[i] == 0 && speed[i + 1] > 0) launchLine_ = static_cast<long>(i);
  }
  // Lines added with their values have their knock events already.
  if (knockCounts.empty()) return;
  knockLines_.clear();
  const size_t known = std::min(knockCounts.size(), runSeconds_.size());
  for (size_t i = 1; i < known; ++i) {
    if (knockRise(knockCounts[i - 1], knockCounts[i])) knockLines_.push_back(static_cast<long>(i));
  }
}

LogGraphSeries LogGraphSeries::fromLines(LineStore& lines,
                                         const std::vector<uint16_t>& knockCounts) {
  LogGraphSeries s;
  const long total = lines.size() / kAnalysisLineSize;
  s.reserve(total);
  std::vector<char> block(static_cast<size_t>(kLinesPerRead * kAnalysisLineSize));
  for (long first = 0; first < total; first += kLinesPerRead) {
    const long count = std::min(kLinesPerRead, total - first);
    const size_t want = static_cast<size_t>(count * kAnalysisLineSize);
    if (lines.read(first * kAnalysisLineSize, block.data(), want) != want) break;
    for (long i = 0; i < count; ++i) s.addLine(block.data() + i * kAnalysisLineSize);
  }
  s.finish(knockCounts);
  return s;
}

// Lines that print the same whole second share it evenly. The first and last seconds of a log
// are only partly recorded, so their lines are spaced at the frame rate instead; a run time that
// goes back (an ECM restart) goes on from where the last line was.
void LogGraphSeries::shareOutSeconds() {
  const size_t n = runSeconds_.size();
  seconds_.assign(n, 0);
  double at = 0;  // the time of the group's first line
  for (size_t start = 0, end = 0; start < n; start = end) {
    while (end < n && runSeconds_[end] == runSeconds_[start]) ++end;
    const size_t count = end - start;
    const bool partial = start == 0 || end == n;
    const double spacing = partial ? 1 / kFramesPerSecond : 1 / static_cast<double>(count);
    for (size_t i = start; i < end; ++i) {
      seconds_[i] = at + static_cast<double>(i - start) * spacing;
    }
    const double next = at + static_cast<double>(count) * spacing;
    const int gap = end < n ? runSeconds_[end] - runSeconds_[start] : 0;
    // After a whole second the next one starts where the run time says, lost frames and all.
    at = gap > 0 && start > 0 ? std::max(next, at + gap) : next;
  }
}

double LogGraphSeries::secondsAt(double line) const {
  if (seconds_.empty()) return line / kFramesPerSecond;
  const double last = static_cast<double>(seconds_.size() - 1);
  // Beyond the lines time goes on at the frame rate, so an axis runs on evenly past them.
  if (line <= 0) return seconds_.front() + line / kFramesPerSecond;
  if (line >= last) return seconds_.back() + (line - last) / kFramesPerSecond;
  const auto below = static_cast<size_t>(line);
  const double share = line - static_cast<double>(below);
  return seconds_[below] + share * (seconds_[below + 1] - seconds_[below]);
}

double LogGraphSeries::linePositionAt(double seconds) const {
  if (seconds_.empty()) return seconds * kFramesPerSecond;
  if (seconds <= seconds_.front()) return (seconds - seconds_.front()) * kFramesPerSecond;
  if (seconds >= seconds_.back()) {
    return static_cast<double>(seconds_.size() - 1) +
           (seconds - seconds_.back()) * kFramesPerSecond;
  }
  const auto above = std::upper_bound(seconds_.begin(), seconds_.end(), seconds);
  const auto below = above - 1;
  const double share = (seconds - *below) / (*above - *below);
  return static_cast<double>(below - seconds_.begin()) + share;
}

long LogGraphSeries::firstLineAtOrAfter(int seconds) const {
  for (size_t i = 0; i < runSeconds_.size(); ++i) {
    if (runSeconds_[i] >= seconds) return static_cast<long>(i);
  }
  return lineCount();
}

}  // namespace arv
