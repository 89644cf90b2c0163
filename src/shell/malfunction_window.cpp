// The malfunction-codes window's place in the settings.
#include "shell/malfunction_window.h"

namespace arv {

// Hands the floating base window its title, size, and the position and open flag from the
// settings; program_ is kept for the paint, attach and detach overrides.
MalfunctionWindow::MalfunctionWindow(Program& program, QWidget& owner, WindowSurface& mainSurface,
                                     std::function<void(const KeyEvent&)> keys)
    : FloatingSurfaceWindow(
          {kMalfWindowTitle, kMalfWindowWidth, kMalfWindowHeight, program.settings.xPosMalf,
           program.settings.yPosMalf, program.settings.actvMalf},
          program.state, owner, mainSurface, std::move(keys)),
      program_(program) {}

}  // namespace arv
