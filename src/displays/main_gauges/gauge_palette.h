// The colours of the main gauge display: dial faces, scales and needles, the bar colours by index
// and the status-lamp colours by index.
#pragma once

#include <array>

#include "platform/canvas.h"

namespace arv {

inline constexpr Rgb kGaugePanel{235, 235, 235};     // dial faces, bar interiors, needle erase
inline constexpr Rgb kGaugeTextBack{220, 220, 220};  // behind value texts
inline constexpr Rgb kGaugeInk{20, 20, 20};          // texts, bar and lamp frames, major ticks
inline constexpr Rgb kDialRim{10, 10, 10};           // dial outlines, fine ticks
inline constexpr Rgb kNeedleColour{210, 63, 10};     // needles, redline arc
inline constexpr Rgb kScaleArcColour{70, 144, 255};
inline constexpr Rgb kGaugeRed{245, 20, 20};
inline constexpr Rgb kGaugeBlue{20, 10, 225};
inline constexpr Rgb kGaugeYellow{255, 255, 30};
inline constexpr Rgb kGaugeOrange{255, 153, 0};
inline constexpr Rgb kGaugeGreen{20, 220, 10};
inline constexpr Rgb kLampOff{10, 80, 10};
inline constexpr Rgb kSesOff{80, 10, 10};
inline constexpr Rgb kLampLabel{10, 80, 10};

// Bar colour index 0..5; colour 0 is the needle colour.
inline constexpr std::array<Rgb, 6> kBarColours = {kNeedleColour, kGaugeRed,    kGaugeBlue,
                                                   kGaugeYellow,  kGaugeOrange, kGaugeGreen};
// Lamp colour index 0..4; lamp colour 0 is green.
inline constexpr std::array<Rgb, 5> kLampColours = {kGaugeGreen, kGaugeRed, kGaugeBlue,
                                                    kGaugeYellow, kGaugeOrange};

}  // namespace arv
