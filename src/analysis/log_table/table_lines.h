// A log's analysis lines as the columns the log table reads, taken once from the lines the
// analysis build made and the unprinted values it kept for each line, never from the log again.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "analysis/analysis_build.h"
#include "analysis/line_store.h"
#include "analysis/log_graph/log_graph_channels.h"

namespace arv {

// Bits of TableLines::flags: the line's Y/N columns the filters look at.
enum TableLineFlag : uint8_t {
  kAccelEnrichmentFlag = 1,
  kDecelEnleanmentFlag = 2,
  kClosedLoopFlag = 4,
  kFuelCutFlag = 8,
};

class TableLines {
 public:
  // Reads every whole line of the store. The side values, one per line as the build kept them,
  // may be shorter (or empty): lines beyond them read as 0 there.
  static TableLines fromLines(LineStore& lines, const std::vector<uint16_t>& knockCounts,
                              const std::vector<float>& commandedAfr,
                              const std::vector<float>& vePercent);
  static TableLines fromLines(LineStore& lines, const AnalysisBuildResult& built) {
    return fromLines(lines, built.knockCounts, built.commandedAfr, built.vePercent);
  }

  long count() const { return static_cast<long>(flags_.size()); }
  float field(LogGraphChannel channel, long i) const {
    return fields_[static_cast<size_t>(channel)][static_cast<size_t>(i)];
  }
  uint8_t flags(long i) const { return flags_[static_cast<size_t>(i)]; }
  // The value of kTableChannels[channel] on line i. A knock rise across the counter's wrap is a
  // rise; a fall is none (the counter was reset).
  double value(int channel, long i) const;
  // The highest RPM of any line.
  int topRpm() const { return topRpm_; }

 private:
  std::array<std::vector<float>, kLogGraphChannels.size()> fields_;
  std::vector<uint8_t> flags_;
  std::vector<uint8_t> knockEvents_;
  std::vector<float> commandedAfr_;
  std::vector<float> vePercent_;
  int topRpm_ = 0;
};

}  // namespace arv
