// One pass over a log's lines for its summary, then the quarter mile from each standing start.
#include "analysis/log_summary/log_summary.h"

#include <algorithm>
#include <cstring>

#include "analysis/analysis_line.h"
#include "analysis/line_store.h"
#include "analysis/log_find/find_fields.h"
#include "analysis/quarter_mile.h"

namespace arv {

namespace {

// The first lines of a text in memory, read in place.
class LinesInMemory : public LineStore {
 public:
  LinesInMemory(std::string_view bytes, long lines)
      : bytes_(bytes.substr(0, static_cast<size_t>(lines * kAnalysisLineSize))) {}
  size_t read(long offset, char* data, size_t n) override {
    if (offset < 0 || static_cast<size_t>(offset) >= bytes_.size()) return 0;
    const size_t got = std::min(n, bytes_.size() - static_cast<size_t>(offset));
    std::memcpy(data, bytes_.data() + offset, got);
    return got;
  }
  bool write(long, const char*, size_t) override { return false; }
  long size() override { return static_cast<long>(bytes_.size()); }

 private:
  std::string_view bytes_;
};

double value(FindField field, const char* line) {
  FindLine l;
  l.text = line;
  return findFieldValue(field, l, false);
}

// A line where the car stands and the next where it moves: the speed goes from 0 or the
// speed sensor counts a pulse.
bool standingStart(const char* line, const char* next) {
  return value(FindField::Mph, line) == 0 &&
         (value(FindField::Mph, next) > 0 || std::memcmp(line + 1, next + 1, 3) != 0);
}

// The quickest quarter mile from any standing start, each run timed from its start line with the
// lines up to a minute after it (a run that needs longer is not one).
std::optional<BestRun> bestRunOf(std::string_view bytes, long lines, bool kph) {
  std::optional<BestRun> best;
  for (long s = 0; s + 1 < lines; ++s) {
    const char* line = bytes.data() + s * kAnalysisLineSize;
    if (!standingStart(line, line + kAnalysisLineSize)) continue;
    LinesInMemory window(bytes.substr(static_cast<size_t>(s * kAnalysisLineSize)),
                         std::min(lines - s, kLongestRunLines + 1));
    const QuarterMileResult r = computeQuarterMile(window, 0, kph);
    if (r.quarterMile > 0 && (!best || r.quarterMile < best->quarterMile)) {
      best = BestRun{s, r.quarterMile, r.quarterMileSpeed};
    }
  }
  return best;
}

void widen(std::optional<double>& low, std::optional<double>& high, double v) {
  low = low ? std::min(*low, v) : v;
  high = high ? std::max(*high, v) : v;
}

}  // namespace

LogSummary summarizeLines(std::string_view bytes, const std::vector<uint16_t>& knockCounts,
                          long checksumErrors, bool kph) {
  LogSummary s;
  s.frames = static_cast<long>(bytes.size()) / kAnalysisLineSize;
  s.checksumErrors = checksumErrors;
  s.seconds = static_cast<double>(s.frames + checksumErrors) / kFramesPerSecond;
  for (long i = 0; i < s.frames; ++i) {
    const char* line = bytes.data() + i * kAnalysisLineSize;
    if (line[0] == static_cast<char>(LineFlag::Mark)) ++s.marks;
    s.maxRpm = std::max(s.maxRpm, value(FindField::Rpm, line));
    s.maxMap = std::max(s.maxMap, value(FindField::Map, line));
    s.maxSpeed = std::max(s.maxSpeed, value(FindField::Mph, line));
    if (value(FindField::Tps, line) >= kFullThrottleTps) {
      widen(s.minFullThrottleWideband, s.maxFullThrottleWideband, value(FindField::Wideband, line));
    }
    const auto at = static_cast<size_t>(i);
    if (at > 0 && at < knockCounts.size() &&
        knockCounterRose(knockCounts[at - 1], knockCounts[at])) {
      ++s.knockEvents;
    }
  }
  s.bestRun = bestRunOf(bytes, s.frames, kph);
  return s;
}

}  // namespace arv
