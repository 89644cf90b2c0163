// Placing the floating windows on the visible screen.
#include "shell/floating_place.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <algorithm>
#include <initializer_list>

namespace arv {
namespace {

constexpr int kGap = 8;

// The rectangle moved the least that lies on the screen; one larger than the screen keeps its
// top left corner on it.
QRect ontoScreen(QRect r, const QRect& screen) {
  const int x = std::max(screen.left(), std::min(r.left(), screen.right() + 1 - r.width()));
  const int y = std::max(screen.top(), std::min(r.top(), screen.bottom() + 1 - r.height()));
  r.moveTopLeft({x, y});
  return r;
}

// How many pixels of [from, from + length) lie within [avoidFrom, avoidTo).
int overlap(int from, int length, int avoidFrom, int avoidTo) {
  return std::max(0, std::min(from + length, avoidTo) - std::max(from, avoidFrom));
}

// Of the places along one axis (each held within [low, high]), the first that overlaps the
// avoided span least; the overlap along one axis does not depend on the other, so the two axes
// are chosen apart.
int leastOverlap(std::initializer_list<int> places, int length, int low, int high, int avoidFrom,
                 int avoidTo) {
  int best = 0;
  int bestOverlap = -1;
  for (int place : places) {
    const int held = std::max(low, std::min(place, high));
    const int o = overlap(held, length, avoidFrom, avoidTo);
    if (bestOverlap < 0 || o < bestOverlap) {
      best = held;
      bestOverlap = o;
    }
  }
  return best;
}

}  // namespace

QPoint floatingPlace(const FloatingPlaceRequest& request) {
  const QRect& owner = request.owner;
  const QRect& screen = request.screen;
  const QRect& avoid = request.avoid;
  const int w = request.size.width();
  const int h = request.size.height();
  if (request.saved) return ontoScreen(QRect(*request.saved, request.size), screen).topLeft();
  // Right of the main window, left of it, below it, above it.
  const int right = owner.right() + 1 + kGap;
  const int left = owner.left() - kGap - w;
  const int below = owner.bottom() + 1 + kGap;
  const int above = owner.top() - kGap - h;
  for (const QPoint at : {QPoint(right, owner.top()), QPoint(left, owner.top()),
                          QPoint(owner.left(), below), QPoint(owner.left(), above)}) {
    if (screen.contains(QRect(at, request.size))) return at;
  }
  // No room beside it: on the screen, over as little of the avoided area as can be, nearest the
  // main window's right side and top.
  const int lowX = screen.left();
  const int highX = std::max(lowX, screen.right() + 1 - w);
  const int lowY = screen.top();
  const int highY = std::max(lowY, screen.bottom() + 1 - h);
  const int x = leastOverlap({right, left, avoid.right() + 1, avoid.left() - w, highX, lowX}, w,
                             lowX, highX, avoid.left(), avoid.right() + 1);
  const int y = overlap(x, w, avoid.left(), avoid.right() + 1) == 0
                    ? std::max(lowY, std::min(owner.top(), highY))
                    : leastOverlap({owner.top(), below, above, avoid.bottom() + 1, avoid.top() - h,
                                    highY, lowY},
                                   h, lowY, highY, avoid.top(), avoid.bottom() + 1);
  return {x, y};
}

FloatingPlaceRequest floatingPlaceRequest(const QWidget& owner, QSize size, QRect avoid,
                                          std::optional<QPoint> saved) {
  const QWidget& main = *owner.window();
  const QRect frame = main.frameGeometry();
  const QRect inner = main.geometry();
  const QSize decoration = frame.size() - inner.size();
  const QScreen* screen = main.screen();
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  FloatingPlaceRequest request;
  request.screen = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  request.owner = frame;
  // The client area is the surface below the menu bar.
  const auto* window = qobject_cast<const QMainWindow*>(&main);
  const QWidget* client =
      window != nullptr && window->centralWidget() != nullptr ? window->centralWidget() : &main;
  request.avoid =
      (avoid.isNull() ? client->rect() : avoid).translated(client->mapToGlobal(QPoint(0, 0)));
  request.size = size + decoration;
  request.saved = saved;
  return request;
}

}  // namespace arv
