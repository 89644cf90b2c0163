// Hands whole copies of the settings from the user-interface thread, which edits them, to the
// display thread, which takes the newest copy between two frames: no frame is drawn or learned
// from a half-applied change.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>

#include "config/settings.h"

namespace arv {

class SettingsHandover {
 public:
  // UI thread: a complete copy of SETTINGS; SET_UP_CHANNELS asks the taker to rebuild the
  // channels from it. A copy not yet taken is replaced, its set-up request kept.
  void publish(const Settings& settings, bool setUpChannels);

  // Reader thread: a copy published since the last take, if any.
  struct Taken {
    Settings settings;
    bool setUpChannels = false;
  };
  std::optional<Taken> take();

  // Whether a copy waits; cheap enough for every pass of the reader's loop.
  bool pending() const { return pending_.load(std::memory_order_acquire); }

 private:
  std::mutex mutex_;
  std::optional<Taken> next_;
  std::atomic<bool> pending_{false};
};

}  // namespace arv
