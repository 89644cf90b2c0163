// The Help and About dialogs as plain records (titles, sizes, controls, painted texts, in client
// pixels), the Help page's painting, and the interface the shell opens them through.
#pragma once

#include <span>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace arv {

// The templates are laid out in dialog units of the 8-point System font, whose base units are
// 8 x 16 pixels: a horizontal unit is a quarter of 8 pixels, a vertical one an eighth of 16.
constexpr int dialogUnitsToPixelsX(int units) { return units * 8 / 4; }
constexpr int dialogUnitsToPixelsY(int units) { return units * 16 / 8; }
constexpr Rect dialogUnitRect(int x, int y, int width, int height) {
  return {dialogUnitsToPixelsX(x), dialogUnitsToPixelsY(y), dialogUnitsToPixelsX(x + width),
          dialogUnitsToPixelsY(y + height)};
}

constexpr int kDialogOkId = 1;      // "OK"
constexpr int kDialogCancelId = 2;  // the dialog closed without "OK" (Escape, the close box)
constexpr int kAppIconSize = 32;

struct DialogStatic {
  const char* text;
  Rect rect;
  HorizontalAlign align;
};

struct DialogPaintedText {
  const char* text;
  Point at;  // the text's top left corner
};

struct AboutDialogLayout {
  int resource;
  const char* title;
  Size clientSize;
  FontId font;
  Rect okButton;
  Point iconAt;  // top left corner of the 32 x 32 program icon
  std::span<const DialogStatic> statics;
  // The Help page alone has a PanelGrey background with texts painted on it.
  bool panelBackground;
  std::span<const DialogPaintedText> paintedTexts;
};

const AboutDialogLayout& helpDialogLayout();
const AboutDialogLayout& aboutDialogLayout();

// The dialog's own painting below its controls and the icon: for the Help page the PanelGrey
// background and its two texts in TextBlack; nothing for the About dialog.
void paintAboutDialogPage(const AboutDialogLayout& layout, Canvas& canvas);

// Opens the two dialogs modally with the main window as owner; each call returns once the
// dialog is closed. UI thread.
class AboutDialogs {
 public:
  virtual ~AboutDialogs() = default;
  virtual void showHelp() = 0;
  virtual void showAbout() = 0;
};

// Notes which dialogs were asked for, in order, and closes each at once.
class RecordingAboutDialogs : public AboutDialogs {
 public:
  void showHelp() override { shown.emplace_back("Help"); }
  void showAbout() override { shown.emplace_back("About"); }

  std::vector<std::string> shown;
};

}  // namespace arv
