// The static layer of the sensor diagnostics display: the value frames, the graph frame with its
// axes, grid and scale, and the labels.
#pragma once

#include "platform/canvas.h"

namespace arv {

inline constexpr Rgb kDiagnosticsInk{20, 20, 20};
inline constexpr Rgb kDiagnosticsValueBackground{220, 220, 220};

// The y of scale step P (0 at the top, 10 at the bottom) above the graph's top line.
int graphScaleOffset(int p);

// kph: the speed field is labelled KPH rather than MPH. wideband: a preferred wideband channel
// exists, so the graph gets the AFR scale beside the mV one.
void paintDiagnosticsStatic(Canvas& canvas, bool kph, bool wideband);

}  // namespace arv
