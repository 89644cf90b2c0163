// What the two floating windows beside the main window share: a small fixed-size frame owned
// by the main window, with a surface of its own, placed from and saved to its position keys,
// blinking when it is asked for again, and closed by the user with its close box, Enter or
// Escape. Characters typed in it work as in the main window.
#pragma once

#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

#include "displays/program_state.h"
#include "platform/input.h"
#include "platform/qt/surface_widget.h"
#include "shell/floating_window.h"

namespace arv {

constexpr int kFloatingBlinkStepMs = 120;

// The window's caption and client size, and the settings that keep its place and open flag.
struct FloatingWindowSpec {
  const char* title;
  int width;
  int height;
  int32_t& x;  // -1: not placed yet, the window system chooses
  int32_t& y;
  int32_t& open;  // 1 once created, 0 when the user closes it
};

class FloatingSurfaceWindow : public FloatingWindow {
 public:
  // owner: the main window, mainSurface its surface (the focus goes back to it), keys the main
  // window's key handling. UI thread.
  FloatingSurfaceWindow(FloatingWindowSpec spec, const ProgramState& state, QWidget& owner,
                        WindowSurface& mainSurface, std::function<void(const KeyEvent&)> keys);
  ~FloatingSurfaceWindow() override;
  FloatingSurfaceWindow(const FloatingSurfaceWindow&) = delete;
  FloatingSurfaceWindow& operator=(const FloatingSurfaceWindow&) = delete;

  bool exists() const override { return !frame_.isNull(); }
  void show() override;
  void destroy() override;

  // The user's close: the close box, Enter or Escape. The open flag becomes 0.
  void closeByUser();

  // While the window exists.
  QWidget* frame() { return frame_.data(); }
  SurfaceWidget* surface() { return surface_.data(); }

 protected:
  // The content: painting, the surface given to the content's drawing thread and taken back,
  // and mouse input beyond the focus handling. Subclasses call takeDown() in their destructor.
  virtual void paint(Canvas& canvas) = 0;
  virtual void attach(SurfaceWidget& surface) = 0;
  virtual void detach() = 0;
  virtual void onMouse(const MouseEvent& mouse) { (void)mouse; }
  // The window goes without its place being stored; for destructors.
  void takeDown();
  void focusMain();

 private:
  void create();
  void blink();
  void onKey(const KeyEvent& key);
  void mouse(const MouseEvent& mouse);

  FloatingWindowSpec spec_;
  const ProgramState& state_;
  QWidget& owner_;
  WindowSurface& mainSurface_;
  std::function<void(const KeyEvent&)> keys_;
  QPointer<QWidget> frame_;
  QPointer<SurfaceWidget> surface_;
  bool leavePending_ = false;
};

}  // namespace arv
