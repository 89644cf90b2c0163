// Where the trip display puts its labels, MAP bar frame, banner and "Clear Data" button, and the
// drawing of each of them on a canvas.
#pragma once

#include <array>
#include <span>

#include "platform/canvas.h"
#include "platform/controls.h"
#include "stats/trip_computer.h"
#include "stats/trip_digits.h"

namespace arv {

// A label of the display in the window's font, with its text for miles and gallons and for
// kilometres and litres ([KPHORMPH] 0 and 1).
struct TripLabel {
  int x, y;
  const char* miles;
  const char* kilometres;
};

inline constexpr std::array<TripLabel, 5> kTripLabels = {{
    {219, 218, " Instant MPG", "Instant Km/L"},
    {540, 218, " Average MPG", "Average Km/L"},
    {166, 398, "RPM", "RPM"},
    {570, 398, "Miles Traveled", "  Km Traveled "},
    {554, 492, "Gallons Consumed", " Litres Consumed"},
}};
// Drawn only while a preferred wideband channel exists.
inline constexpr TripLabel kWidebandLabel{152, 492, "WB AFR", "WB AFR"};

// Cleared before a MAP bar of another sensor kind is framed: the tallest bar with its scale.
inline constexpr Rect kMapBarArea{350, 85, 419, 487};

inline constexpr Rect kBannerArea{200, 512, 600, 550};
inline constexpr Rect kPeBannerRect{225, 512, 575, 550};
inline constexpr Rect kLeanCruiseBannerRect{200, 520, 600, 540};
inline constexpr Rgb kPeBannerColour{232, 32, 32};
inline constexpr Point kPeTextAt{375, 527};
inline constexpr Point kLeanCruiseTextAt{360, 526};
constexpr const char* kPeText = "PE MODE";
constexpr const char* kLeanCruiseText = "Lean Cruise";

constexpr int kClearDataButtonId = 911;
inline constexpr ControlRect kClearDataButtonRect{705, 74, 80, 30};
constexpr const char* kClearDataText = "Clear Data";

// The labels in the window's (system) font, TextBlack on PanelGrey.
void drawTripLabelTexts(Canvas& c, bool kilometres, bool wideband);

// The bar's outline, its cleared interior, the scale with its "%2d" labels, the label and units,
// and the fill from the bottom up to the bar's new top. With clearArea the area of any earlier
// bar goes first.
void drawMapBarFrame(Canvas& c, const MapBar& bar, bool clearArea);

// Where scale mark J of N stands below the top of a bar H pixels high.
int mapBarTickOffset(int j, int n, int height);

// The rows drawTripMapBar found changed, erased with PanelGrey or filled with TextBlack.
void drawMapBarRows(Canvas& c, const MapBarStroke& stroke);

// The banner SHOW, after erasing the banner area when ERASE is set. Banner texts are PanelGrey
// on a transparent background in the OEM font.
void drawTripBannerPicture(Canvas& c, TripBanner show, bool erase);

// Each picture line by line, 12 pixels apart, in the canvas's current font and colours.
void drawGlyphs(Canvas& c, std::span<const GlyphDraw> draws);

}  // namespace arv
