// A whole log through the dispatch, for tools.
#include "displays/log_playthrough.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/output_buffer.h"
#include "platform/regular_open.h"

namespace arv {

// Wires a frame source, the shared state and the statistics modules into one dispatch, then runs a
// log file through it to the end. The modules keep working on the members they are built with, so
// the order of the member declarations matters. The maps and totals stay readable through the
// accessors after play returns.
LogPlaythrough::LogPlaythrough(const Settings& settings, DisplayMode mode, VeLearnState* ve)
    : source_(ring_, systemClock()),
      knock_(state_.knockTotal),
      trip_(settings),
      knockModule_(knock_, state_, settings),
      tripModule_(trip_, state_, settings, channels_),
      dispatch_(source_, state_, settings, channels_, nullptr) {
  state_.displayMode.store(mode);
  setUpChannels(channels_, settings);
  dispatch_.setModule(ModuleSlot::Knock, &knockModule_);
  dispatch_.setModule(ModuleSlot::Trip, &tripModule_);
  if (ve != nullptr) {
    // The module is built inside the optional member, so the pointer given to the dispatch stays
    // good as long as this object does.
    veModule_.emplace(*ve, state_, channels_);
    dispatch_.setModule(ModuleSlot::VeLearn, &*veModule_);
  }
  DispatchHooks hooks;
  hooks.tripRunReset = [this] { tripModule_.resetRun(); };
  dispatch_.setHooks(std::move(hooks));
}

long LogPlaythrough::play(const std::string& path) {
  ReadBuffer buffer;  // declared before the log it serves, so it outlives the close
  const UniqueFile file = fopenForReading(path);
  // Leaves before the source is touched, so a failed open changes no playback state.
  if (!file) return -1;
  buffer.attachTo(file.get());
  source_.attachPlayback(true, file.get());
  source_.setPlaybackEnded(false);
  const SourceMode previous = source_.setMode(SourceMode::Playback);
  const long frames = dispatch_.runToEnd();
  source_.setMode(previous);
  // Detached before the return closes the file, so the source keeps no pointer to a closed stream.
  source_.attachPlayback(false, nullptr);
  return frames;
}

}  // namespace arv
