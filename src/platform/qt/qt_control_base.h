// What every Qt control shares: its id and widget, the owner's notification handler, the key
// filter and focus-loss hook, and removal of the widget when the control object is destroyed.
#pragma once

#include <QEvent>
#include <QKeyEvent>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <memory>

#include "platform/controls.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_fonts.h"
#include "platform/qt/qt_input.h"
#include "platform/qt/qt_text.h"

namespace arv {

using SharedNotificationHandler = std::shared_ptr<const NotificationHandler>;

// Watches a control's widget: its key events go through the key filter first, and a focus loss
// is reported. It is also the context of the control's signal connections, so deleting it cuts
// them all.
class ControlHooks : public QObject {
 public:
  KeyFilter keyFilter;
  std::function<void()> focusLost;

  bool eventFilter(QObject* watched, QEvent* event) override {
    const QEvent::Type type = event->type();
    if (keyFilter && (type == QEvent::KeyPress || type == QEvent::KeyRelease)) {
      bool consumed = false;
      for (const KeyEvent& key : keyEventsFor(*static_cast<QKeyEvent*>(event))) {
        if (keyFilter(key)) consumed = true;
      }
      if (consumed) return true;
    }
    if (type == QEvent::FocusOut && focusLost) focusLost();
    return QObject::eventFilter(watched, event);
  }
};

template <class Interface, class Widget>
class QtControl : public Interface {
 public:
  QtControl(int id, Widget* widget, SharedNotificationHandler handler, const ControlRect& rect)
      : id_(id), widget_(widget), handler_(std::move(handler)), hooks_(new ControlHooks) {
    widget->setGeometry(rect.x, rect.y, rect.width, rect.height);
    widget->setFont(makeQtFont(FontId::System).font);
    widget->installEventFilter(hooks_.get());
    widget->show();
  }

  // Removes the widget at once; it is deleted from the event loop, because the control may be
  // destroyed by the handler of its own notification.
  ~QtControl() override {
    hooks_.reset();
    if (widget_) {
      widget_->hide();
      widget_->deleteLater();
    }
  }

  QtControl(const QtControl&) = delete;
  QtControl& operator=(const QtControl&) = delete;

  int id() const override { return id_; }
  void setText(std::string_view text) override {
    if (widget_) setWidgetText(ansiToQString(text));
  }
  std::string text() const override { return widget_ ? qStringToAnsi(widgetText()) : ""; }
  void setEnabled(bool enabled) override {
    if (widget_) widget_->setEnabled(enabled);
  }
  bool isEnabled() const override { return widget_ && widget_->isEnabled(); }
  // The program moves the focus itself (its Tab, Enter and Escape handling): the window is told
  // the focus is the keyboard's, so the style draws its focus indicator.
  void setFocus() override {
    if (!widget_) return;
    showKeyboardFocus(*widget_->window());
    widget_->setFocus(Qt::OtherFocusReason);
  }
  bool hasFocus() const override { return widget_ && widget_->hasFocus(); }
  void setKeyFilter(KeyFilter filter) override { hooks_->keyFilter = std::move(filter); }

 protected:
  Widget* widget() const { return widget_.data(); }
  ControlHooks* hooks() const { return hooks_.get(); }

  void notify(Notification code, ScrollCode scroll = ScrollCode::None) const {
    // A copy, since the handler may replace the owner's handler while it runs.
    const NotificationHandler handler = *handler_;
    if (handler) handler({id_, code, scroll});
  }

  // The window text of controls that do not show one.
  virtual void setWidgetText(const QString& text) { text_ = text; }
  virtual QString widgetText() const { return text_; }

 private:
  const int id_;
  QPointer<Widget> widget_;
  SharedNotificationHandler handler_;
  std::unique_ptr<ControlHooks> hooks_;
  QString text_;
};

}  // namespace arv
