// The alert sound on the desktop: the window system's bell, rung from the user-interface thread
// whichever thread asks.
#pragma once

#include "platform/sound.h"

namespace arv {

class QtAlertSound : public AlertSound {
 public:
  void alert() override;
};

}  // namespace arv
