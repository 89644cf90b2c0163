// What the shell's routing needs from the main window and its menu bar, so that the routing
// itself stays free of the windowing toolkit.
#pragma once

#include <functional>
#include <string>

#include "platform/canvas.h"

namespace arv {

class WindowHost {
 public:
  virtual ~WindowHost() = default;
  // Closes the main window; its close runs the shutdown. UI thread.
  virtual void closeWindow() = 0;
  virtual bool minimized() const = 0;
  // The left and top edges of the window on the desktop.
  virtual Point position() const = 0;
  // The main window is the active window of the desktop.
  virtual bool isForeground() const = 0;
  // Any thread: runs `call` on the user-interface thread, after the current event. Calls posted
  // after the window is gone are dropped.
  virtual void post(std::function<void()> call) = 0;
  // While blocked the window and its controls and menus take no keyboard or mouse input, but go
  // on painting, and the window can still be closed. UI thread.
  virtual void setInputBlocked(bool blocked) = 0;
};

class MenuBarState {
 public:
  virtual ~MenuBarState() = default;
  // An item's grey (disabled) state, by command identifier. Unknown identifiers are ignored.
  virtual void setGrey(int id, bool grey) = 0;
  virtual bool isGrey(int id) const = 0;
  // An item's text, with its '&' mnemonic. Unknown identifiers are ignored.
  virtual void setText(int id, const std::string& text) = 0;
};

}  // namespace arv
