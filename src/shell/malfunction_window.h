// The malfunction-codes window: a small floating window owned by the main window, showing the
// lamps of MalfunctionCodes on a surface of its own; its place and open flag are kept in
// [XPOSMALF], [YPOSMALF] and [ACTVMALF].
#pragma once

#include "shell/floating_surface_window.h"
#include "shell/program.h"

namespace arv {

constexpr const char* kMalfWindowTitle = "Malfunction Codes";

class MalfunctionWindow : public FloatingSurfaceWindow {
 public:
  // owner: the main window, mainSurface its surface, keys the main window's key handling. UI
  // thread.
  MalfunctionWindow(Program& program, QWidget& owner, WindowSurface& mainSurface,
                    std::function<void(const KeyEvent&)> keys);
  ~MalfunctionWindow() override { takeDown(); }
  MalfunctionWindow(const MalfunctionWindow&) = delete;
  MalfunctionWindow& operator=(const MalfunctionWindow&) = delete;

 protected:
  void paint(Canvas& canvas) override { program_.malfunctionCodes.paint(canvas); }
  void attach(SurfaceWidget& surface) override { program_.malfunctionCodes.attach(surface); }
  void detach() override { program_.malfunctionCodes.detach(); }

 private:
  Program& program_;
};

}  // namespace arv
