// The surface's locking, invalidation and repaint, and the input it passes on.
#include "platform/qt/surface_widget.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QThread>
#include <QWheelEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/qt_input.h"
#include "platform/stderr_print.h"

namespace arv {
namespace {

// Keeps the window's picture in image_, which other threads may draw into, and copies it to the
// screen on the widget's own thread. Direct drawing runs between beginDrawing and endDrawing with
// mutex_ held; invalidateArea instead records an area that paintPending later hands to the paint
// handler. Both ways go through requestUpdate, which carries the repaint to the widget's thread,
// where paintEvent shows the pixels. pendingMutex_ guards just the recorded areas and is released
// before mutex_ is taken or a handler runs.
Rect unite(const Rect& a, const Rect& b) {
  return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
          std::max(a.bottom, b.bottom)};
}

}  // namespace

SurfaceWidget::SurfaceWidget(int height, Rgb background, QWidget* parent)
    : QWidget(parent),
      height_(height),
      background_(background),
      image_(kWidth, height, QImage::Format_RGB32) {
  image_.fill(QColor(background.r, background.g, background.b));
  setFixedSize(kWidth, height);
  // paintEvent covers its whole rectangle from image_, so Qt need not clear the background first.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports moves only while a button is down.
  setMouseTracking(true);
  // Static texts and buttons fill their background from the palette, as they do with the
  // window's static-control brush.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(background.r, background.g, background.b));
  setPalette(colours);
}

SurfaceWidget::~SurfaceWidget() = default;

bool SurfaceWidget::onGuiThread() const { return QThread::currentThread() == thread(); }

void SurfaceWidget::lockSurface() {
  if (drawingThread_.load() == std::this_thread::get_id()) {
    // Waiting for ourselves would hang the program silently.
    printStderr("vantix: a window surface was locked again by the thread drawing on it\n");
    std::abort();
  }
  mutex_.lock();
  drawingThread_.store(std::this_thread::get_id());
}

void SurfaceWidget::unlockSurface() {
  canvas_.reset();
  // Cleared while the mutex is still held; afterwards it could wipe the id the next drawing thread
  // has stored.
  drawingThread_.store(std::thread::id());
  mutex_.unlock();
}

// The canvas reference is good until endDrawing, which the same thread must call because it
// releases the mutex.
Canvas& SurfaceWidget::beginDrawing() {
  lockSurface();
  return canvas_.emplace(image_, fonts_, std::nullopt, &textCells_);
}

void SurfaceWidget::endDrawing() {
  // Only what was drawn is copied to the screen again.
  const QRect drawn = canvas_ ? canvas_->touched() & image_.rect() : image_.rect();
  // Unlocking destroys the canvas, so its touched area had to be read before this.
  unlockSurface();
  if (!drawn.isEmpty()) requestUpdate(drawn);
}

void SurfaceWidget::requestUpdate(const QRect& area) {
  if (onGuiThread()) {
    update(area);
    return;
  }
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    updateArea_ |= area;
  }
  if (updatePosted_.exchange(true)) return;  // one queued repaint serves many drawings
  QMetaObject::invokeMethod(
      this,
      [this] {
        // The flag drops before the area is taken: an area added after the exchange below then
        // posts a new repaint instead of being stranded.
        updatePosted_.store(false);
        QRect posted;
        {
          std::lock_guard<std::mutex> lock(pendingMutex_);
          posted = std::exchange(updateArea_, QRect());
        }
        if (!posted.isEmpty()) update(posted);
      },
      Qt::QueuedConnection);
}

void SurfaceWidget::invalidateArea(const Rect& area, bool erase) {
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    // Requests merge into their bounding box: 0,0-10,10 and 20,5-30,15 become 0,0-30,15, so the
    // gap between them is repainted too.
    pending_ = pending_ ? unite(*pending_, area) : area;
    pendingErase_ = pendingErase_ || erase;
  }
  requestUpdate(QRect(0, 0, kWidth, height_));
}

void SurfaceWidget::runPendingPaint() {
  if (paintPending()) update();
}

// Runs the paint handler for the recorded area, if there is one. The request is taken out first,
// so an invalidateArea call from the handler is kept for the next pass. The handler runs with the
// surface locked and must draw on the canvas it is given; beginDrawing there would abort.
bool SurfaceWidget::paintPending() {
  std::optional<Rect> area;
  bool erase = false;
  {
    std::lock_guard<std::mutex> lock(pendingMutex_);
    area = std::exchange(pending_, std::nullopt);
    erase = std::exchange(pendingErase_, false);
  }
  if (!area) return false;
  lockSurface();
  Canvas& canvas = canvas_.emplace(image_, fonts_, *area, &textCells_);
  if (erase) {
    canvas.fillRect(*area, background_);
    textCells_.forgetInside(
        QRect(area->left, area->top, area->right - area->left, area->bottom - area->top));
  }
  if (paintHandler_) paintHandler_(canvas);
  unlockSurface();
  return true;
}

QImage SurfaceWidget::snapshot() {
  std::lock_guard<std::mutex> lock(mutex_);
  // A plain QImage copy would share its pixels; this one is detached from later drawing.
  return image_.copy();
}

void SurfaceWidget::takeFocus() {
  if (!onGuiThread()) {
    QMetaObject::invokeMethod(
        this, [this] { takeFocus(); }, Qt::QueuedConnection);
    return;
  }
  window()->activateWindow();
  setFocus(Qt::OtherFocusReason);
}

void SurfaceWidget::paintEvent(QPaintEvent* event) {
  // A repaint that ran the handler may have drawn outside this event's region; show it next time.
  if (paintPending() && event->rect() != rect()) update();
  // Locked only now, because paintPending takes the same mutex itself.
  std::lock_guard<std::mutex> lock(mutex_);
  QPainter painter(this);
  painter.drawImage(event->rect(), image_, event->rect());
}

// Refusing the focus change makes Qt deliver Tab and Shift+Tab to keyPressEvent like other keys.
bool SurfaceWidget::focusNextPrevChild(bool) { return false; }

// Keys a child control left unhandled travel up to this widget; the window sees only its own.
bool SurfaceWidget::keyCameFromChild() const {
  const QWidget* focus = QApplication::focusWidget();
  return focus != nullptr && focus != this && isAncestorOf(focus);
}

void SurfaceWidget::keyPressEvent(QKeyEvent* event) {
  if (keyCameFromChild() || !keyHandler_) {
    event->ignore();
    return;
  }
  for (const KeyEvent& key : keyEventsFor(*event)) keyHandler_(key);
}

// keyEventsFor tells press from release by the event's type, so one path serves both.
void SurfaceWidget::keyReleaseEvent(QKeyEvent* event) { keyPressEvent(event); }

void SurfaceWidget::deliverMouse(MouseEventKind kind, const QMouseEvent& event) {
  if (!mouseHandler_) return;
  const QPoint at = event.position().toPoint();
  // buttons() is the state after the event: the left flag is true on LeftDown and false on LeftUp.
  mouseHandler_({kind, at.x(), at.y(), 0, (event.buttons() & Qt::LeftButton) != 0,
                 (event.modifiers() & Qt::ShiftModifier) != 0});
}

void SurfaceWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) deliverMouse(MouseEventKind::LeftDown, *event);
}

void SurfaceWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) deliverMouse(MouseEventKind::LeftUp, *event);
}

void SurfaceWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) deliverMouse(MouseEventKind::LeftDoubleClick, *event);
}

void SurfaceWidget::mouseMoveEvent(QMouseEvent* event) {
  deliverMouse(MouseEventKind::Move, *event);
}

void SurfaceWidget::wheelEvent(QWheelEvent* event) {
  if (!mouseHandler_) return;
  const QPoint at = event->position().toPoint();
  // The event's own modifiers: a Shift pressed or released while another window had the
  // keyboard never reaches this one's key handler.
  mouseHandler_({MouseEventKind::Wheel, at.x(), at.y(), event->angleDelta().y(),
                 (event->buttons() & Qt::LeftButton) != 0,
                 (event->modifiers() & Qt::ShiftModifier) != 0});
}

void SurfaceWidget::leaveEvent(QEvent*) {
  if (mouseHandler_) mouseHandler_({MouseEventKind::Leave, 0, 0, 0, false});
}

}  // namespace arv
