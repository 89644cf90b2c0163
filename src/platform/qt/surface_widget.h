// The window that shows a WindowSurface: an 800-wide backing image that any thread draws into
// under the surface's mutex, repainted on the user-interface thread; the owner's paint handler
// redraws invalidated areas, and keyboard and mouse input go to the owner. Child controls are
// child widgets and sit on top of the image.
#pragma once

#include <QImage>
#include <QWidget>
#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "platform/input.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_fonts.h"
#include "platform/window_surface.h"

namespace arv {

class SurfaceWidget : public QWidget, public WindowSurface {
 public:
  using PaintHandler = std::function<void(Canvas&)>;
  using KeyHandler = std::function<void(const KeyEvent&)>;
  using MouseHandler = std::function<void(const MouseEvent&)>;

  // Created on the user-interface thread. Every thread must have stopped drawing before the
  // widget is destroyed.
  SurfaceWidget(int height, Rgb background, QWidget* parent = nullptr);
  ~SurfaceWidget() override;

  // Handlers run on the user-interface thread. The paint handler gets a canvas clipped to the
  // invalidated area (already erased when asked) and must draw on it, not lock the surface again.
  void setPaintHandler(PaintHandler handler) { paintHandler_ = std::move(handler); }
  void setKeyHandler(KeyHandler handler) { keyHandler_ = std::move(handler); }
  void setMouseHandler(MouseHandler handler) { mouseHandler_ = std::move(handler); }

  // Runs the paint handler for what has been invalidated, now rather than at the next repaint.
  void runPendingPaint();
  // A copy of the backing image, for screenshots and tests.
  QImage snapshot();

  void invalidateArea(const Rect& area, bool erase) override;
  void takeFocus() override;
  int surfaceHeight() const override { return height_; }

 protected:
  Canvas& beginDrawing() override;
  void endDrawing() override;

  void paintEvent(QPaintEvent* event) override;
  // The program moves the focus between its controls itself; Tab is a key like any other.
  bool focusNextPrevChild(bool next) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;

 private:
  bool paintPending();  // true when the paint handler ran
  void lockSurface();
  void unlockSurface();
  // A repaint of the area of the window, now on the user-interface thread, else queued to it.
  void requestUpdate(const QRect& area);
  bool onGuiThread() const;
  bool keyCameFromChild() const;
  void deliverMouse(MouseEventKind kind, const QMouseEvent& event);

  const int height_;
  const Rgb background_;
  QtFontSet fonts_;

  std::mutex mutex_;  // guards image_, textCells_ and canvas_
  QImage image_;
  TextCells textCells_;
  std::optional<QtCanvas> canvas_;
  std::atomic<std::thread::id> drawingThread_{};

  std::mutex pendingMutex_;  // guards the three below
  std::optional<Rect> pending_;
  bool pendingErase_ = false;
  QRect updateArea_;  // drawn by other threads, not yet asked to be shown
  std::atomic<bool> updatePosted_{false};

  PaintHandler paintHandler_;
  KeyHandler keyHandler_;
  MouseHandler mouseHandler_;
};

}  // namespace arv
