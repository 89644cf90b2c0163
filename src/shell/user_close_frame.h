// The frame of a floating window whose close box only reports the user's close: the window's
// owner takes the frame down itself, later, as the window may be in one of its own events then.
#pragma once

#include <QCloseEvent>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <utility>

#include "platform/qt/surface_widget.h"

namespace arv {

class UserCloseFrame : public QWidget {
 public:
  UserCloseFrame(QWidget& owner, Qt::WindowFlags flags, std::function<void()> onClose)
      : QWidget(&owner, flags), onClose_(std::move(onClose)) {}

 protected:
  void closeEvent(QCloseEvent* event) override {
    event->ignore();
    if (onClose_) onClose_();
  }

 private:
  std::function<void()> onClose_;
};

// A pop-up of the main window of a fixed size, with title bar, system menu, minimize and close
// boxes and the program's icon; its close box calls onClose.
UserCloseFrame* newPopupFrame(QWidget& owner, const char* objectName, const char* title, int width,
                              int height, std::function<void()> onClose);

// Takes a window's frame down as its owner must: both pointers cleared and the frame hidden at
// once, deleted later, as the window may be in one of its own events now (the close box, a key).
void takeDownLater(QPointer<QWidget>& frame, QPointer<SurfaceWidget>& surface);

}  // namespace arv
