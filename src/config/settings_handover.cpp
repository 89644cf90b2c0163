// The settings hand-over between the user-interface and display threads.
#include "config/settings_handover.h"

#include <utility>

namespace arv {

// One mutex guards the waiting copy, and pending_ changes only while it is held. The earlier
// set-up request is read before next_ is overwritten, so a later publish without one cannot lose
// it.
void SettingsHandover::publish(const Settings& settings, bool setUpChannels) {
  std::lock_guard<std::mutex> lock(mutex_);
  const bool setUp = setUpChannels || (next_ && next_->setUpChannels);
  next_ = Taken{settings, setUp};
  pending_.store(true, std::memory_order_release);
}

std::optional<SettingsHandover::Taken> SettingsHandover::take() {
  std::lock_guard<std::mutex> lock(mutex_);
  std::optional<Taken> taken = std::move(next_);
  // Moving from an optional leaves it engaged, so without the reset the next take would return a
  // moved-from copy.
  next_.reset();
  pending_.store(false, std::memory_order_release);
  return taken;
}

}  // namespace arv
