// Push buttons, check boxes, radio buttons, group boxes and static texts.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>

#include "platform/qt/qt_control_base.h"
#include "platform/qt/qt_controls.h"

namespace arv {
namespace {

// A push button that reports a double click instead of taking it as a second click.
class DoubleClickButton : public QPushButton {
 public:
  using QPushButton::QPushButton;
  // Set by QtButton; while it is empty, a double click is handled as in any push button.
  std::function<void()> onDoubleClick;

 protected:
  void mouseDoubleClickEvent(QMouseEvent* event) override {
    // Qt delivers the second press of a double click as this event, and the base class would treat
    // it as an ordinary press. Keeping it from the base class leaves the button unpressed, so the
    // release that follows gives no second click. The first click has already been reported by
    // then.
    if (event->button() == Qt::LeftButton && onDoubleClick) {
      event->accept();
      onDoubleClick();
      return;
    }
    QPushButton::mouseDoubleClickEvent(event);
  }
};

constexpr const char* kGroupBoxSheet =
    "QGroupBox { background: transparent; border: 1px solid rgb(160, 160, 160);"
    " border-radius: 2px; margin-top: 8px; }"
    "QGroupBox::title { subcontrol-origin: margin; left: 8px; padding: 0 2px; }";

// Border and padding together are 3 pixels above and below and 7 at the sides when unchecked.
// Checked, they are 5 above, 3 below, 9 on the left and 7 on the right, so the centred label moves
// 1 pixel right and down and the button looks held in. Change the borders and paddings together to
// keep that shift.
constexpr const char* kPushLikeSheet =
    "QPushButton { background-color: rgb(240, 240, 240); border: 1px solid rgb(118, 118, 118);"
    " border-radius: 2px; padding: 2px 6px; }"
    "QPushButton:checked { background-color: rgb(150, 150, 150); border: 2px solid rgb(40, 40, 40);"
    " padding: 3px 5px 1px 7px; }";

// Radio buttons, check boxes and group boxes take the window's own background (the style's
// default grey is lighter than the displays' panel).
void onWindowColour(QWidget& widget, const QWidget& window) {
  QPalette colours = widget.palette();
  const QColor background = window.palette().color(QPalette::Window);
  colours.setColor(QPalette::Window, background);
  colours.setColor(QPalette::Button, background);
  widget.setPalette(colours);
}

// The new widget is a child of the parent window, which deletes it if it still exists when the
// window goes. A push-like check box is built as a checkable push button, so it takes the push
// button branch and can report double clicks; radio buttons and plain check boxes ignore that
// style.
QAbstractButton* makeButtonWidget(QWidget& parent, const ButtonStyle& style) {
  QAbstractButton* button = nullptr;
  if (style.kind == ButtonKind::Radio) {
    button = new QRadioButton(&parent);
  } else if (style.kind == ButtonKind::CheckBox && !style.pushLike) {
    button = new QCheckBox(&parent);
  } else {
    auto* push =
        style.reportsDoubleClick ? new DoubleClickButton(&parent) : new QPushButton(&parent);
    push->setFlat(style.flat);
    // In a dialog, an auto-default button would answer the Enter key when it has the focus.
    push->setAutoDefault(false);
    push->setCheckable(style.kind == ButtonKind::CheckBox);
    button = push;
  }
  if (style.kind == ButtonKind::CheckBox && style.pushLike) applyPushLikeLook(*button);
  if (style.kind != ButtonKind::Push && !style.pushLike) {
    onWindowColour(*button, parent);
    button->setAutoFillBackground(true);
    // The reversed layout puts the indicator on the right and the text to the left of it.
    if (style.textLeft) button->setLayoutDirection(Qt::RightToLeft);
  }
  // Without a tab stop the Tab key passes the button by, but a click still gives it the focus.
  button->setFocusPolicy(style.tabStop ? Qt::StrongFocus : Qt::ClickFocus);
  return button;
}

class QtButton : public QtControl<ButtonControl, QAbstractButton> {
 public:
  // The button shares ownership of its radio group, so the group lasts until the last of its
  // buttons is gone. Other kinds of button come with a null group.
  QtButton(int id, QAbstractButton* button, SharedNotificationHandler handler,
           const ControlRect& rect, std::shared_ptr<QButtonGroup> group)
      : QtControl(id, button, std::move(handler), rect), group_(std::move(group)) {
    if (group_) group_->addButton(button);
    // The clicked signal comes from the user's click and not from setChecked, so a state set by
    // the program sends no notification.
    QObject::connect(button, &QAbstractButton::clicked, hooks(),
                     [this] { notify(Notification::Clicked); });
    if (auto* doubleClick = dynamic_cast<DoubleClickButton*>(button)) {
      doubleClick->onDoubleClick = [this] { notify(Notification::DoubleClicked); };
    }
  }

  ~QtButton() override {
    // The callback holds this object's address, so it is cleared in case the widget outlives the
    // control. widget() is tested first because the widget may already be gone.
    if (auto* doubleClick = dynamic_cast<DoubleClickButton*>(widget())) {
      doubleClick->onDoubleClick = nullptr;
    }
    if (group_ && widget()) group_->removeButton(widget());
  }

  bool isChecked() const override { return widget() && widget()->isChecked(); }

  void setChecked(bool checked) override {
    if (!widget()) return;
    // An exclusive group will not let its checked button go; the program may uncheck it.
    const bool exclusive = group_ && group_->exclusive();
    // Exclusivity is lifted just for the one call and then restored, which can leave the group
    // with no button checked. Checking needs no such step, as the group itself unchecks the button
    // that was checked before.
    if (exclusive && !checked) group_->setExclusive(false);
    widget()->setChecked(checked);
    if (exclusive && !checked) group_->setExclusive(true);
  }

 protected:
  void setWidgetText(const QString& text) override { widget()->setText(text); }
  QString widgetText() const override { return widget()->text(); }

 private:
  std::shared_ptr<QButtonGroup> group_;
};

// A frame with a title that never covers the controls inside it, whatever the creation order:
// it stays below its siblings and lets the mouse through.
class QtGroupBox : public QtControl<Control, QGroupBox> {
 public:
  QtGroupBox(int id, QGroupBox* box, SharedNotificationHandler handler, const ControlRect& rect)
      : QtControl(id, box, std::move(handler), rect) {
    // This attribute would also cut off the mouse from the box's own children. The controls that
    // appear inside the frame are children of the same window instead, so they still get their
    // clicks.
    box->setAttribute(Qt::WA_TransparentForMouseEvents);
    box->lower();
  }

 protected:
  void setWidgetText(const QString& text) override { widget()->setTitle(text); }
  QString widgetText() const override { return widget()->title(); }
};

class QtStaticText : public QtControl<Control, QLabel> {
 public:
  QtStaticText(int id, QLabel* label, SharedNotificationHandler handler, const ControlRect& rect)
      : QtControl(id, label, std::move(handler), rect) {
    label->setAutoFillBackground(true);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setWordWrap(true);
    // By default a label guesses the format, and text that looks like markup would be rendered as
    // rich text instead of being shown as written.
    label->setTextFormat(Qt::PlainText);
  }

 protected:
  void setWidgetText(const QString& text) override { widget()->setText(text); }
  QString widgetText() const override { return widget()->text(); }
};

}  // namespace

// The sheet's selectors name QPushButton, so it has no effect on a widget of another class, such
// as a QCheckBox.
void applyPushLikeLook(QWidget& button) { button.setStyleSheet(kPushLikeSheet); }

namespace {

// Qt forgets a window's keyboard focus change each time the window is shown, which would hide the
// focus indicator again until the first Tab.
class KeyboardFocusShown : public QObject {
 public:
  using QObject::QObject;

 protected:
  // Sets the attribute again at each show of the window it belongs to. It returns false so that
  // the event still reaches the window.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Show && watched == parent()) {
      static_cast<QWidget*>(watched)->setAttribute(Qt::WA_KeyboardFocusChange);
    }
    return false;
  }
};

}  // namespace

// The attribute is set at once for a window that is already visible, and the filter keeps it
// through later shows. The filter is a named direct child of the window: a repeated call finds it
// and adds no second one, and it is deleted together with the window.
void showKeyboardFocus(QWidget& window) {
  window.setAttribute(Qt::WA_KeyboardFocusChange);
  constexpr const char* kName = "keyboardFocusShown";
  if (window.findChild<QObject*>(kName, Qt::FindDirectChildrenOnly) == nullptr) {
    auto* filter = new KeyboardFocusShown(&window);
    filter->setObjectName(kName);
    window.installEventFilter(filter);
  }
}

// The handler is moved into shared storage, and each control made here receives that same pointer,
// so the handler remains valid for controls that outlive the factory.
QtControlFactory::QtControlFactory(QWidget& parent, NotificationHandler handler)
    : parent_(parent), handler_(std::make_shared<NotificationHandler>(std::move(handler))) {}

std::unique_ptr<ButtonControl> QtControlFactory::createButton(int id, std::string_view text,
                                                              const ControlRect& rect,
                                                              const ButtonStyle& style) {
  std::shared_ptr<QButtonGroup> group;
  if (style.kind == ButtonKind::Radio) {
    // Radio buttons are grouped by the order of creation. If A starts a group, B does not, C does
    // and D does not, the groups are A with B and C with D. The factory keeps only a weak
    // reference, so once the buttons of the latest group are gone, the next radio button begins a
    // new group even without startsGroup.
    group = radioGroup_.lock();
    if (style.startsGroup || !group) {
      group = std::make_shared<QButtonGroup>();
      radioGroup_ = group;
    }
  }
  auto button = std::make_unique<QtButton>(id, makeButtonWidget(parent_, style), handler_, rect,
                                           std::move(group));
  button->setText(text);
  return button;
}

std::unique_ptr<Control> QtControlFactory::createGroupBox(int id, std::string_view title,
                                                          const ControlRect& rect) {
  // The box is given the window as its parent, like the controls it will frame, which makes them
  // siblings that can be stacked above it.
  auto* widget = new QGroupBox(&parent_);
  onWindowColour(*widget, parent_);
  // A frame and its title on the window's background, without the style's darker panel.
  widget->setStyleSheet(kGroupBoxSheet);
  auto box = std::make_unique<QtGroupBox>(id, widget, handler_, rect);
  box->setText(title);
  return box;
}

std::unique_ptr<Control> QtControlFactory::createStaticText(int id, std::string_view text,
                                                            const ControlRect& rect) {
  auto label = std::make_unique<QtStaticText>(id, new QLabel(&parent_), handler_, rect);
  label->setText(text);
  return label;
}

}  // namespace arv
