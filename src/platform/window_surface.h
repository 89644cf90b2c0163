// A window's surface: the backing image that every drawing goes into, whichever thread draws,
// under one mutex; the window then shows the image with its child controls on top. This keeps
// "the display thread draws straight into the window" while only the user-interface thread
// touches the window itself.
#pragma once

#include <utility>

#include "platform/canvas.h"

namespace arv {

class WindowSurface {
 public:
  static constexpr int kWidth = 800;

  virtual ~WindowSurface() = default;

  // Runs fn(Canvas&) holding the surface's mutex, then asks the window to show the change. The
  // canvas starts in the default state, like a fresh device context. Any thread; never nested:
  // drawing code that is handed a Canvas draws on that one.
  template <class Fn>
  void withCanvas(Fn&& fn);

  // Asks the user-interface thread to repaint the area with the window's paint handler, first
  // filling it with the background colour when erase is set. Requests made before the repaint
  // merge into one. Any thread.
  virtual void invalidateArea(const Rect& area, bool erase) = 0;
  void invalidate(bool erase = true) { invalidateArea({0, 0, kWidth, surfaceHeight()}, erase); }

  // Gives the window the keyboard focus. Any thread.
  virtual void takeFocus() = 0;

  virtual int surfaceHeight() const = 0;

 protected:
  friend class SurfaceLock;
  virtual Canvas& beginDrawing() = 0;  // takes the mutex
  virtual void endDrawing() = 0;       // releases it and requests the repaint
};

// Holds the surface's mutex for its lifetime and lends its canvas.
class SurfaceLock {
 public:
  explicit SurfaceLock(WindowSurface& surface)
      : surface_(surface), canvas_(surface.beginDrawing()) {}
  ~SurfaceLock() { surface_.endDrawing(); }
  SurfaceLock(const SurfaceLock&) = delete;
  SurfaceLock& operator=(const SurfaceLock&) = delete;

  Canvas& canvas() { return canvas_; }

 private:
  WindowSurface& surface_;
  Canvas& canvas_;
};

template <class Fn>
void WindowSurface::withCanvas(Fn&& fn) {
  SurfaceLock lock(*this);
  std::forward<Fn>(fn)(lock.canvas());
}

}  // namespace arv
