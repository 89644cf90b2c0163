// The frame of a floating window whose close box only reports the user's close: the window's
// owner takes the frame down itself, later, as the window may be in one of its own events then.
#pragma once

#include <QCloseEvent>
#include <QWidget>
#include <functional>
#include <utility>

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

}  // namespace arv
