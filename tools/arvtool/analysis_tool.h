// What "arvtool analyze", "dump" and "quarter" share: their arguments, the settings of --config and
// the program-wide pieces the log analysis reads, with messages printed to stderr.
#pragma once

#include <optional>
#include <string>

#include "acquisition/byte_source.h"
#include "acquisition/ring_buffer.h"
#include "analysis/analysis_context.h"
#include "command.h"
#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "platform/dialogs.h"

namespace arv::tool {

struct AnalysisToolArgs {
  std::string log;
  std::optional<std::string> config;
  std::optional<std::string> output;  // -o; "-" is standard output
  std::optional<long> start;          // --start
  bool csv = false;
  bool singleHeader = false;
};

// Which options a command takes besides LOG and --config.
struct AnalysisToolOptions {
  bool output = false;
  bool start = false;
  bool dumpForms = false;  // --csv, --single-header
};

// Parses the arguments; after a bad one prints the message (fail()) and returns nothing. The log
// must be readable.
std::optional<AnalysisToolArgs> parseAnalysisToolArgs(const Args& args,
                                                      const AnalysisToolOptions& options,
                                                      const char* usage);

// Built-in settings, or those of the --config file loaded as the program loads its own (an empty
// file keeps the built-in values). After fail() returns nothing when the file cannot be loaded.
std::optional<Settings> loadAnalysisToolSettings(const AnalysisToolArgs& args);

// Settings, channels, frame source and dialogs for one command run; every message box is
// printed to stderr as it is raised.
class AnalysisToolSession {
 public:
  explicit AnalysisToolSession(const Settings& loaded);
  AnalysisContext& context() { return context_; }
  Settings& settings() { return settings_; }
  bool reportedProblems() const { return !dialogs_.messages.empty(); }

 private:
  Settings settings_;
  RingBuffer ring_;
  FrameSource source_;
  ChannelState channels_;
  RecordingDialogs dialogs_;
  AnalysisContext context_;
};

}  // namespace arv::tool
