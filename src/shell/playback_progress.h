// The playback progress bar: created when a log starts playing, stepped by the display thread
// every 17 frames, removed when playback stops.
#pragma once

#include <memory>
#include <mutex>

#include "platform/controls.h"

namespace arv {

constexpr int kProgressBarId = 904;
inline constexpr ControlRect kProgressBarRect{612, 17, 173, 9};

class PlaybackProgress {
 public:
  // UI thread: the bar, range 0 to `range`, step 1.
  void create(ControlFactory& factory, int range);
  void destroy();
  bool exists() const;
  // Display thread (any thread): one step. Steps taken before the bar exists (the display thread
  // starts playing as soon as the log opens) are kept and shown when it is created.
  void step();
  int position() const;  // -1 without a bar

 private:
  // Held while stepping, so that the bar cannot be removed under the display thread.
  mutable std::mutex mutex_;
  std::unique_ptr<ProgressControl> bar_;
  int earlySteps_ = 0;
};

}  // namespace arv
