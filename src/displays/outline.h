// The one-pixel outline that frames a lamp or square on the floating windows.
#pragma once

#include <array>

#include "platform/canvas.h"

namespace arv {

// With the canvas's pen, on the pixels just outside `inside` (right and bottom exclusive).
inline void drawOutlineAround(Canvas& canvas, const Rect& inside) {
  const int left = inside.left - 1;
  const int top = inside.top - 1;
  const std::array<Point, 5> ring = {{{left, top},
                                      {inside.right, top},
                                      {inside.right, inside.bottom},
                                      {left, inside.bottom},
                                      {left, top}}};
  canvas.polyline(ring);
}

}  // namespace arv
