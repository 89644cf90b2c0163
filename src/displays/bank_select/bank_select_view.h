// The bank-select window's content: eight squares, one per calibration bank, the square of the
// bank the ECM reports as running lit; the dotted frame of the column under the mouse; and the
// rule by which a press and a release in the window choose a bank.
#pragma once

#include <mutex>
#include <optional>

#include "displays/program_state.h"
#include "platform/canvas.h"
#include "platform/window_surface.h"

namespace arv {

inline constexpr const char* kBankWindowTitle = "Flash Bank";
inline constexpr int kBankWindowWidth = 446;
inline constexpr int kBankWindowHeight = 110;
inline constexpr int kBankCount = 8;
inline constexpr int kBankSquareSize = 45;
inline constexpr Rgb kBankLit{255, 153, 0};
inline constexpr Rgb kBankUnlit{10, 80, 10};
inline constexpr Rgb kBankHighlightInk{15, 15, 15};
// Click columns are 50 pixels wide from x 22; columns 0 to 7 belong to the banks.
inline constexpr int kBankColumnsLeft = 22;
inline constexpr int kBankColumnWidth = 50;
inline constexpr int kBankClickRight = 425;  // a press or release right of this chooses nothing

// The top left corner of a bank's square.
constexpr Point bankSquareAt(int bank) { return {25 + 50 * bank, 10}; }
// The column under x, -1 left of the columns; 8 and more lie right of the banks.
constexpr int bankColumnAt(int x) {
  return x < kBankColumnsLeft ? -1 : (x - kBankColumnsLeft) / kBankColumnWidth;
}
// The bank that a left-button press at pressX and its release at releaseX ask for: both within
// x 22 to 425 and in the same bank's column; nothing otherwise.
std::optional<int> bankChosenBy(int pressX, int releaseX);

// The squares in the lit or unlit colour, runningBank lit (none lit for -1).
void drawBankSquares(Canvas& canvas, int runningBank);

class BankSelectView {
 public:
  // state gives the running bank (currentBank) and the window's open flag.
  explicit BankSelectView(ProgramState& state) : state_(state) {}
  BankSelectView(const BankSelectView&) = delete;
  BankSelectView& operator=(const BankSelectView&) = delete;

  // The window's surface while it exists; from then on the display thread redraws the squares
  // when the running bank changes. Detaching waits for a redraw that is drawing. UI thread.
  void attach(WindowSurface& surface);
  void detach();

  // The whole window: each bank's number, outline and square, the running bank lit.
  void paint(Canvas& canvas) const;
  // Display thread, when the running bank differs from the one last drawn.
  void redrawBankSquares(int runningBank);

  // The mouse, UI thread. A move frames the column under it (or takes the frame away outside
  // the banks' columns); leaving the window takes the frame away; a release returns the bank
  // that the press and the release choose.
  void mouseMoved(int x);
  void mouseLeft();
  void leftPressed(int x) { pressX_ = x; }
  std::optional<int> leftReleased(int x) const { return bankChosenBy(pressX_, x); }
  int highlightedColumn() const { return highlighted_; }

 private:
  void drawHighlight(int column, bool erase);

  ProgramState& state_;
  std::mutex surfaceMutex_;  // guards surface_ against the window going while it is drawn on
  WindowSurface* surface_ = nullptr;
  // UI thread only.
  int highlighted_ = -1;
  int pressX_ = -1;
};

}  // namespace arv
