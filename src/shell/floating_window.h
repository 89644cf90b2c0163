// What the shell's routing needs of a floating window beside the main window (the window
// itself is made with the windowing toolkit): whether it exists, showing it, and taking it down.
#pragma once

namespace arv {

class FloatingWindow {
 public:
  virtual ~FloatingWindow() = default;
  virtual bool exists() const = 0;
  // Creates the window, or makes an existing one blink: the focus goes to it, to the main window
  // and to it again, 120 ms apart. The keyboard focus then goes back to the main window.
  virtual void show() = 0;
  // Destroys the window if it exists, keeping its position; its open flag stays as it is.
  virtual void destroy() = 0;
};

}  // namespace arv
