// The shell's three colours, shared by the status panel and the displays drawn beside it.
#pragma once

#include "platform/canvas.h"

namespace arv {

inline constexpr Rgb kPanelGrey{220, 220, 220};  // window and text background
inline constexpr Rgb kTextBlack{20, 20, 20};     // normal text
inline constexpr Rgb kAlertRed{210, 63, 10};     // alert values ("  Pause", " EOF   ")

}  // namespace arv
