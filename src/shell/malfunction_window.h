// The malfunction-codes window: a small floating window owned by the main window, showing the
// lamps of MalfunctionCodes on a surface of its own; its place and open flag are kept in
// [XPOSMALF], [YPOSMALF] and [ACTVMALF].
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

#include "platform/input.h"
#include "platform/qt/surface_widget.h"
#include "shell/floating_window.h"
#include "shell/program.h"

namespace arv {

constexpr const char* kMalfWindowTitle = "Malfunction Codes";
constexpr int kMalfBlinkStepMs = 120;

class MalfunctionWindow : public FloatingWindow {
 public:
  // owner: the main window, mainSurface its surface (the focus goes back to it), keys the main
  // window's key handling, which gets the characters typed here. UI thread.
  MalfunctionWindow(Program& program, QWidget& owner, WindowSurface& mainSurface,
                    std::function<void(const KeyEvent&)> keys);
  ~MalfunctionWindow() override;
  MalfunctionWindow(const MalfunctionWindow&) = delete;
  MalfunctionWindow& operator=(const MalfunctionWindow&) = delete;

  bool exists() const override { return !frame_.isNull(); }
  void show() override;
  void destroy() override;

  // The user's close: the close box, Enter or Escape. [ACTVMALF] becomes 0.
  void closeByUser();

  // While the window exists.
  QWidget* frame() { return frame_.data(); }
  SurfaceWidget* surface() { return surface_.data(); }

 private:
  void create();
  void blink();
  void onKey(const KeyEvent& key);
  void onMouse(const MouseEvent& mouse);
  void focusMain();

  Program& program_;
  QWidget& owner_;
  WindowSurface& mainSurface_;
  std::function<void(const KeyEvent&)> keys_;
  QPointer<QWidget> frame_;
  QPointer<SurfaceWidget> surface_;
  bool leavePending_ = false;
};

}  // namespace arv
