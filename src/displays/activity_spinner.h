// The activity indicator beside the status panel: twelve spokes, one drawn at a time, turned by
// the frame dispatch every fourth frame while live.
#pragma once

#include <array>

#include "platform/canvas.h"

namespace arv {

constexpr int kSpinnerSpokes = 12;
constexpr int kSpinnerFramesPerStep = 4;
constexpr int kSpinnerPenWidth = 3;
inline constexpr Rgb kSpinnerEraseColour{240, 240, 240};
inline constexpr Rgb kSpinnerDrawColour{20, 20, 20};

struct SpinnerSpoke {
  Point inner;
  Point outer;
};

// Spoke k at angle 1 + 30k degrees, around (740, 40), from radius 8 to 20; coordinates truncated.
std::array<SpinnerSpoke, kSpinnerSpokes> spinnerSpokes();

}  // namespace arv
