// The bank-select window's place in the settings and its mouse.
#include "shell/bank_select_window.h"

namespace arv {

BankSelectWindow::BankSelectWindow(Program& program, QWidget& owner, WindowSurface& mainSurface,
                                   std::function<void(const KeyEvent&)> keys)
    : FloatingSurfaceWindow(
          {kBankWindowTitle, kBankWindowWidth, kBankWindowHeight, program.settings.xPosFbnk,
           program.settings.yPosFbnk, program.settings.actvFbnk},
          program.state, owner, mainSurface, std::move(keys)),
      program_(program) {}

void BankSelectWindow::onMouse(const MouseEvent& mouse) {
  BankSelectView& view = program_.bankSelect;
  switch (mouse.kind) {
    case MouseEventKind::Move:
      view.mouseMoved(mouse.x);
      break;
    case MouseEventKind::Leave:
      view.mouseLeft();
      break;
    case MouseEventKind::LeftDown:
      view.leftPressed(mouse.x);
      break;
    case MouseEventKind::LeftUp:
      // Nothing is drawn here: the lit square moves when the ECM's frames report the bank.
      if (std::optional<int> bank = view.leftReleased(mouse.x)) {
        program_.comm.commands().dispatch(kBankSelectCommandCode, *bank);
      }
      break;
    default:
      break;
  }
}

}  // namespace arv
