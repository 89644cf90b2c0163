// What "arvtool analyze", "dump" and "quarter" share: their arguments, the settings of --config and
// the program-wide pieces the log analysis reads, with messages printed to stderr.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "acquisition/byte_source.h"
#include "acquisition/ring_buffer.h"
#include "analysis/analysis_context.h"
#include "command.h"
#include "config/settings.h"
#include "decoding/adc_channels.h"

namespace arv::tool {

struct AnalysisToolArgs {
  std::string log;
  std::optional<std::string> config;
  std::optional<std::string> output;  // -o; "-" is standard output
  bool csv = false;
  bool singleHeader = false;
};

// The log (the first operand), --config, -o, --csv and --single-header as parsed; after fail()
// returns nothing when the log cannot be read.
std::optional<AnalysisToolArgs> analysisToolArgs(const ParsedArgs& args);

// Built-in settings, or those of the --config file loaded as the program loads its own (an empty
// file keeps the built-in values). After fail() returns nothing when the file cannot be loaded.
std::optional<Settings> loadAnalysisToolSettings(const AnalysisToolArgs& args);

// The analysis lines of a log built in memory, with the ECM's knock counter of each line's frame
// (which the lines do not print; the log graph draws its knock events from it), and the commanded
// air/fuel ratio and VE % of each frame, which the log table reads.
struct AnalysisToolLines {
  std::string text;
  std::vector<uint16_t> knockCounts;
  long checksumErrors = 0;  // frames skipped for a bad checksum
  std::vector<float> commandedAfr;
  std::vector<float> vePercent;
};

// Settings, channels and frame source for one command run, and the printing of the messages the
// log analysis hands back (one line each on stderr, as printMessage() prints them).
class AnalysisToolSession {
 public:
  explicit AnalysisToolSession(const Settings& loaded);
  AnalysisContext& context() { return context_; }
  Settings& settings() { return settings_; }
  // The analysis lines of the log in one pass; nothing after a problem (reported).
  std::optional<AnalysisToolLines> buildLines(const std::string& log);
  void report(const std::vector<UserMessage>& messages);
  void report(const std::optional<UserMessage>& message);
  bool reportedProblems() const { return reported_; }

 private:
  Settings settings_;
  RingBuffer ring_;
  FrameSource source_;
  ChannelState channels_;
  AnalysisContext context_;
  bool reported_ = false;
};

}  // namespace arv::tool
