// Reading pixels back from a rendered image: colours, counts and the bounds of what was drawn.
#pragma once

#include <QImage>
#include <algorithm>
#include <optional>
#include <ostream>

#include "platform/canvas.h"

namespace arv {

inline void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "Rgb(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ")";
}
inline void PrintTo(const Rect& r, std::ostream* os) {
  *os << "Rect(" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ")";
}

inline Rgb pixelAt(const QImage& image, int x, int y) {
  const QRgb p = image.pixel(x, y);
  return {static_cast<uint8_t>(qRed(p)), static_cast<uint8_t>(qGreen(p)),
          static_cast<uint8_t>(qBlue(p))};
}

// How many pixels of the area (the whole image by default) have the colour.
inline int countPixels(const QImage& image, Rgb colour, std::optional<Rect> area = std::nullopt) {
  const Rect r = area.value_or(Rect{0, 0, image.width(), image.height()});
  int count = 0;
  for (int y = r.top; y < r.bottom; ++y) {
    for (int x = r.left; x < r.right; ++x) count += pixelAt(image, x, y) == colour ? 1 : 0;
  }
  return count;
}

// The smallest rectangle holding every pixel that differs from the background; nothing when
// every pixel is background.
inline std::optional<Rect> inkBounds(const QImage& image, Rgb background) {
  std::optional<Rect> bounds;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (pixelAt(image, x, y) == background) continue;
      if (!bounds) bounds = Rect{x, y, x + 1, y + 1};
      bounds->left = std::min(bounds->left, x);
      bounds->top = std::min(bounds->top, y);
      bounds->right = std::max(bounds->right, x + 1);
      bounds->bottom = std::max(bounds->bottom, y + 1);
    }
  }
  return bounds;
}

}  // namespace arv
