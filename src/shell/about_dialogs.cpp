// The two dialog templates and the Help page's painting.
#include "shell/about_dialogs.h"

#include <array>

#include "displays/status_panel/panel_colours.h"

namespace arv {
namespace {

// Holds the two dialogs as constant records and paints the page of the one that asks for it.
// Controls are given in dialog units and converted to pixels, while painted texts and the icon
// position are pixels already. The records refer to the text arrays through spans, which own
// nothing, so the arrays must live as long as the records.
constexpr std::array<DialogPaintedText, 2> kHelpTexts = {{
    {"Hi, welcome to the Vantix Display", {180, 70}},
    {"  This program is for use with the Arvane System.", {120, 180}},
}};

constexpr std::array<DialogStatic, 2> kAboutStatics = {{
    {"Vantix Display", dialogUnitRect(80, 8, 70, 8), HorizontalAlign::Centre},
    {"Version 3.0i", dialogUnitRect(80, 19, 70, 8), HorizontalAlign::Left},
}};

constexpr Point kIconAt{20, 20};

// The client area comes to 640 by 364 pixels, and the button to left 526, top 322, right 626,
// bottom 350.
const AboutDialogLayout kHelp{
    129,
    "Help",
    {dialogUnitsToPixelsX(320), dialogUnitsToPixelsY(182)},
    FontId::System,
    dialogUnitRect(263, 161, 50, 14),
    kIconAt,
    {},
    true,
    kHelpTexts,
};

const AboutDialogLayout kAbout{
    103,
    "About",
    {dialogUnitsToPixelsX(230), dialogUnitsToPixelsY(82)},
    FontId::System,
    dialogUnitRect(195, 64, 30, 11),
    kIconAt,
    kAboutStatics,
    false,
    {},
};

}  // namespace

const AboutDialogLayout& helpDialogLayout() { return kHelp; }
const AboutDialogLayout& aboutDialogLayout() { return kAbout; }

void paintAboutDialogPage(const AboutDialogLayout& layout, Canvas& canvas) {
  if (!layout.panelBackground) return;
  // The fill goes first because it covers the whole client area. The state set below is not
  // restored afterwards.
  canvas.fillRect({0, 0, layout.clientSize.width, layout.clientSize.height}, kPanelGrey);
  canvas.setFont(layout.font);
  canvas.setTextColour(kTextBlack);
  canvas.setBackgroundColour(kPanelGrey);
  canvas.setBackgroundMode(BackgroundMode::Opaque);
  canvas.setTextAlign({HorizontalAlign::Left, VerticalAlign::Top});
  for (const DialogPaintedText& text : layout.paintedTexts) {
    canvas.textOut(text.at.x, text.at.y, text.text);
  }
}

}  // namespace arv
