// The user-interface side of a display: what the shell calls when it switches to a display,
// repaints it, and routes its child controls' notifications. The per-frame side is DisplayModule.
#pragma once

#include "platform/canvas.h"
#include "platform/controls.h"

namespace arv {

class DisplayScreen {
 public:
  virtual ~DisplayScreen() = default;
  // UI thread, under the window surface's lock: draws the display's static layer (frames,
  // labels, scales) and the current values, below the status panel.
  virtual void paint(Canvas& canvas) = 0;
  // UI thread: creates the display's child controls on the main window when it becomes active
  // and destroys them when another display is selected.
  virtual void createControls(ControlFactory& factory) { (void)factory; }
  virtual void destroyControls() {}
  // UI thread: a notification from one of the display's own controls.
  virtual void onNotification(const ControlNotification& notification) { (void)notification; }
};

}  // namespace arv
