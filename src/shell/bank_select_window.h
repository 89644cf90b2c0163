// The bank-select window: a small floating window owned by the main window with the eight bank
// squares of BankSelectView; a click on a square asks the ECM to run that bank. Its place and
// open flag are kept in [XPOSFBNK], [YPOSFBNK] and [ACTVFBNK].
#pragma once

#include "shell/floating_surface_window.h"
#include "shell/program.h"

namespace arv {

// The command dispatcher's code of the bank-select command.
constexpr int kBankSelectCommandCode = 200;

class BankSelectWindow : public FloatingSurfaceWindow {
 public:
  // owner: the main window, mainSurface its surface, keys the main window's key handling. UI
  // thread.
  BankSelectWindow(Program& program, QWidget& owner, WindowSurface& mainSurface,
                   std::function<void(const KeyEvent&)> keys);
  ~BankSelectWindow() override { takeDown(); }
  BankSelectWindow(const BankSelectWindow&) = delete;
  BankSelectWindow& operator=(const BankSelectWindow&) = delete;

 protected:
  void paint(Canvas& canvas) override { program_.bankSelect.paint(canvas); }
  void attach(SurfaceWidget& surface) override { program_.bankSelect.attach(surface); }
  void detach() override { program_.bankSelect.detach(); }
  void onMouse(const MouseEvent& mouse) override;

 private:
  Program& program_;
};

}  // namespace arv
