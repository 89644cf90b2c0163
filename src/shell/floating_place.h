// Where a floating window goes on the desktop: a saved place pulled back onto the visible
// screen, or beside the main window where the screen has room, else where it covers the least of
// what the user works in.
#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QWidget>
#include <optional>

#include "platform/canvas.h"

namespace arv {

inline QRect rectOf(const Rect& r) { return {r.left, r.top, r.right - r.left, r.bottom - r.top}; }

struct FloatingPlaceRequest {
  QRect screen;  // the screen's available area
  QRect owner;   // the main window's frame
  QRect avoid;   // what the window should not cover (the rows, the status panel), on the screen
  QSize size;    // the floating window's frame
  std::optional<QPoint> saved;  // the frame's top left when last closed
};

// The frame's top left: the whole frame on the screen where it fits, else its top left corner.
QPoint floatingPlace(const FloatingPlaceRequest& request);

// The request for a window of client `size` owned by `owner` (the main window), taking the
// frame the window manager puts around the owner as the one it will put around this window too;
// avoid is in the pixels of the owner's client area (its surface below the menu), a null
// rectangle for all of it. UI thread.
FloatingPlaceRequest floatingPlaceRequest(const QWidget& owner, QSize size, QRect avoid,
                                          std::optional<QPoint> saved);

}  // namespace arv
