// The program-wide pieces that building the analysis file and dumping a log work with, passed by
// reference, the progress bar they drive, and the messages they hand back for the caller to show.
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "acquisition/byte_source.h"
#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "decoding/engine_values.h"

namespace arv {

// The progress bar shown over the rows: range 0 … range, one step per 17 frames. A build may run
// off the user-interface thread, so an implementation must accept calls from any thread.
class ProgressSink {
 public:
  virtual ~ProgressSink() = default;
  virtual void begin(long range) = 0;
  virtual void step() = 0;
  virtual void end() = 0;
};

struct AnalysisContext {
  Settings& settings;
  FrameSource& source;     // borrowed in its analysis-file mode while a log is read
  ChannelState& channels;  // the program's channels: their filters carry on across logs
  ProgressSink* progress = nullptr;
  // Polled once a frame by a build or a dump, which stop when it is set (the display closing,
  // the program ending, or the user's Escape).
  const std::atomic<bool>* cancel = nullptr;

  bool cancelled() const { return cancel != nullptr && cancel->load(std::memory_order_relaxed); }
};

inline DecodeUnits decodeUnitsOf(const Settings& settings) {
  return {settings.temperScale, settings.kphOrMph, settings.transType};
}

// A message for the user with its caption, as the analysis display shows it in an information box.
struct UserMessage {
  std::string text;
  std::string caption;
  friend bool operator==(const UserMessage&, const UserMessage&) = default;
};

}  // namespace arv
