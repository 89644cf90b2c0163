// The program-wide pieces that building the analysis file and dumping a log work with, passed by
// reference, and the progress bar they drive.
#pragma once

#include "acquisition/byte_source.h"
#include "config/settings.h"
#include "decoding/adc_channels.h"
#include "decoding/engine_values.h"
#include "platform/dialogs.h"

namespace arv {

// The progress bar shown over the rows: range 0 … range, one step per 17 frames.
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
  Dialogs& dialogs;
  ProgressSink* progress = nullptr;
};

inline DecodeUnits decodeUnitsOf(const Settings& settings) {
  return {settings.temperScale, settings.kphOrMph, settings.transType};
}

// The standard message box of this display: information icon, OK.
inline void informUser(Dialogs& dialogs, const char* text, const char* caption) {
  dialogs.messageBox(text, caption, MessageButtons::Ok, MessageIcon::Information);
}

}  // namespace arv
