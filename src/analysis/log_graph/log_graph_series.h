// A log's analysis lines as columns of numbers, read once from the analysis file: every channel's
// value per line, the run time, the lines after marks and time records, and the knock events.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "analysis/analysis_line.h"
#include "analysis/line_store.h"
#include "analysis/log_graph/log_graph_channels.h"
#include "analysis/log_graph/log_graph_curve_blocks.h"

namespace arv {

// A set of channels, by their place in kLogGraphChannels.
using LogGraphChannelSet = std::bitset<kLogGraphChannels.size()>;

// One line's fields as numbers: values[c] for the channels kept, with the frame's knock counter.
struct LogGraphLineValues {
  std::array<float, kLogGraphChannels.size()> values{};
  int runSeconds = 0;
  LineFlag flag = LineFlag::Plain;
  uint16_t knockCount = 0;
  uint16_t pulseCount = 0;
  int32_t pulsesPerMile = 0;
};

class LogGraphSeries {
 public:
  // Reads every whole line of the store. knockCounts, when not empty, holds the ECM's knock
  // counter of each line's frame; a rise between two lines is a knock event of the later line.
  static LogGraphSeries fromLines(LineStore& lines, const std::vector<uint16_t>& knockCounts = {});

  // Building a series line by line as the analysis build writes them (see
  // log_graph_series_sink.h), so that the lines need not be kept: add every line, then finish.
  void addLine(const char* line);
  // Or line by line from the values the lines would print (see log_graph_series_build.h), then
  // finish with no counts.
  void addValues(const LogGraphLineValues& line);
  // Keeps only these channels' values (set before the first line); the others' stay empty.
  void keepOnly(LogGraphChannelSet channels) { kept_ = channels; }
  // Room for about this many lines, so that adding them moves nothing.
  void reserve(long lines);
  void finish(const std::vector<uint16_t>& knockCounts);

  long lineCount() const { return static_cast<long>(runSeconds_.size()); }
  float value(LogGraphChannel channel, long line) const {
    return values_[static_cast<size_t>(channel)][static_cast<size_t>(line)];
  }
  const std::vector<float>& values(LogGraphChannel channel) const {
    return values_[static_cast<size_t>(channel)];
  }
  // The speed sensor's rolling pulse count and the pulses per mile each line prints: what the
  // quarter-mile timing integrates a run's distance from.
  const std::vector<uint16_t>& pulseCounts() const { return pulseCounts_; }
  const std::vector<int32_t>& pulsesPerMile() const { return pulsesPerMile_; }
  // The channel's values in blocks, for the lowest and highest value of a stretch of lines.
  const ValueBlocks& blocks(LogGraphChannel channel) const {
    return blocks_[static_cast<size_t>(channel)];
  }
  int runSeconds(long line) const { return runSeconds_[static_cast<size_t>(line)]; }
  // The line's time in seconds from the log's first line: the run time's whole seconds shared out
  // among the lines that print them, so that it rises with every line.
  double seconds(long line) const { return seconds_[static_cast<size_t>(line)]; }
  // The time at a fractional line position, between the two lines' times.
  double secondsAt(double line) const;
  // The fractional line position at a time, the inverse of secondsAt.
  double linePositionAt(double seconds) const;
  // The last standstill line before the car first moves (speed 0, then above 0), where a
  // quarter-mile run is timed from; -1 when the car never moves off.
  long launchLine() const { return launchLine_; }

  const std::vector<long>& markLines() const { return markLines_; }
  const std::vector<long>& timeLines() const { return timeLines_; }
  const std::vector<long>& knockLines() const { return knockLines_; }

  // The first line whose run time is at least `seconds` (the line count when none is).
  long firstLineAtOrAfter(int seconds) const;

 private:
  std::array<std::vector<float>, kLogGraphChannels.size()> values_;
  std::array<ValueBlocks, kLogGraphChannels.size()> blocks_;
  LogGraphChannelSet kept_ = LogGraphChannelSet().set();
  uint16_t lastKnockCount_ = 0;
  void shareOutSeconds();
  std::vector<int> runSeconds_;
  std::vector<uint16_t> pulseCounts_;
  std::vector<int32_t> pulsesPerMile_;
  std::vector<double> seconds_;
  long launchLine_ = -1;
  std::vector<long> markLines_;
  std::vector<long> timeLines_;
  std::vector<long> knockLines_;
};

}  // namespace arv
