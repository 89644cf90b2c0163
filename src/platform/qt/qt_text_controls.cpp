// Edit fields and drop-down lists.
#include <QComboBox>
#include <QLineEdit>

#include "platform/qt/qt_control_base.h"
#include "platform/qt/qt_controls.h"

namespace arv {
namespace {

class QtEdit : public QtControl<EditControl, QLineEdit> {
 public:
  QtEdit(int id, QLineEdit* edit, SharedNotificationHandler handler, const ControlRect& rect,
         const QString& initialText)
      : QtControl(id, edit, std::move(handler), rect) {
    edit->setText(initialText);  // creating the field is not a change
    // Every change notifies, also one made by setText, as an edit control's change message does.
    QObject::connect(edit, &QLineEdit::textChanged, hooks(),
                     [this] { notify(Notification::TextChanged); });
    // Reported once the focus has moved, so that the owner may put it back.
    hooks()->focusLost = [this] {
      QMetaObject::invokeMethod(
          hooks(), [this] { notify(Notification::FocusLost); }, Qt::QueuedConnection);
    };
  }

  void setMaxLength(int characters) override { widget()->setMaxLength(characters); }
  void selectAll() override { widget()->selectAll(); }

 protected:
  void setWidgetText(const QString& text) override { widget()->setText(text); }
  QString widgetText() const override { return widget()->text(); }
};

class QtDropDownList : public QtControl<ListControl, QComboBox> {
 public:
  QtDropDownList(int id, QComboBox* list, SharedNotificationHandler handler,
                 const ControlRect& rect)
      : QtControl(id, list, std::move(handler), rect) {
    list->setEditable(false);
    list->resize(rect.width, list->sizeHint().height());
    QObject::connect(list, &QComboBox::activated, hooks(),
                     [this] { notify(Notification::SelectionChanged); });
  }

  void insertItem(int index, std::string_view text) override {
    const QString item = ansiToQString(text);
    if (index < 0 || index > widget()->count()) {
      widget()->addItem(item);
    } else {
      widget()->insertItem(index, item);
    }
  }
  void setItemText(int index, std::string_view text) override {
    widget()->setItemText(index, ansiToQString(text));
  }
  std::string itemText(int index) const override {
    return qStringToAnsi(widget()->itemText(index));
  }
  int count() const override { return widget()->count(); }
  void clear() override { widget()->clear(); }
  void setSelection(int index) override {
    widget()->setCurrentIndex(index >= 0 && index < widget()->count() ? index : -1);
  }
  int selection() const override { return widget()->currentIndex(); }

 protected:
  // A drop-down list's text is its selected item; setting a text selects the item that has it.
  void setWidgetText(const QString& text) override {
    widget()->setCurrentIndex(widget()->findText(text, Qt::MatchExactly));
  }
  QString widgetText() const override { return widget()->currentText(); }
};

}  // namespace

std::unique_ptr<EditControl> QtControlFactory::createEdit(int id, std::string_view text,
                                                          const ControlRect& rect) {
  return std::make_unique<QtEdit>(id, new QLineEdit(&parent_), handler_, rect, ansiToQString(text));
}

std::unique_ptr<ListControl> QtControlFactory::createDropDownList(int id, const ControlRect& rect) {
  return std::make_unique<QtDropDownList>(id, new QComboBox(&parent_), handler_, rect);
}

}  // namespace arv
