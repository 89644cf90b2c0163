// Building the menu bar and keeping its grey states.
#include "shell/qt_menu_bar.h"

#include <QMenu>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>
#include <vector>

#include "platform/qt/qt_text.h"
#include "shell/menu_table.h"

namespace arv {
namespace {

// Draws the menu bar's disabled label item as normal text: it cannot be chosen, but it is not
// an item that is greyed out.
class LabelItemStyle : public QProxyStyle {
 public:
  // Both sides of the comparison are trimmed, so spaces that pad the label in the menu table do
  // not stop the match.
  explicit LabelItemStyle(const QString& label) : label_(label.trimmed()) {}

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_MenuBarItem) {
      const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
      // The item is recognised by its text alone, copied when the style was made. If the label's
      // text is changed later, it no longer matches and is drawn grey again.
      if (item != nullptr && item->text.trimmed() == label_) {
        QStyleOptionMenuItem shown(*item);
        shown.state |= State_Enabled;
        // Taking these two states off keeps the label from lighting up like a menu that is pointed
        // at or pressed.
        shown.state &= ~(State_Selected | State_Sunken);
        shown.palette.setCurrentColorGroup(QPalette::Active);
        QProxyStyle::drawControl(element, &shown, painter, widget);
        return;
      }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
  }

 private:
  QString label_;
};

}  // namespace

// Walks the flat menu table once and rebuilds its nesting with a stack. For Popup, Item, Popup,
// Item, PopupEnd, PopupEnd the first item lands in the pull-down, the second in its sub-menu, and
// the stack ends empty.
QtMenuBar::QtMenuBar(QMenuBar& bar, const std::vector<std::string>& detectedPorts,
                     std::function<void(int id)> onCommand)
    : bar_(bar), onCommand_(std::move(onCommand)) {
  std::vector<QMenu*> open;  // the pull-down and sub-menus being filled, innermost last
  for (const MenuEntry& entry : mainMenu()) {
    switch (entry.kind) {
      case MenuEntryKind::Popup:
        open.push_back(open.empty() ? bar.addMenu(ansiToQString(entry.text))
                                    : open.back()->addMenu(ansiToQString(entry.text)));
        break;
      case MenuEntryKind::PopupEnd:
        // A PopupEnd without an open menu is passed over, since popping an empty vector is
        // undefined.
        if (!open.empty()) open.pop_back();
        break;
      case MenuEntryKind::Separator:
        if (!open.empty()) open.back()->addSeparator();
        break;
      case MenuEntryKind::CommPorts:
        if (!open.empty()) addCommPorts(*open.back(), detectedPorts);
        break;
      case MenuEntryKind::Item: {
        // An item outside any pull-down goes straight onto the bar.
        QWidget& menu = open.empty() ? static_cast<QWidget&>(bar) : *open.back();
        QAction* action = addItem(menu, entry.id, ansiToQString(entry.text));
        action->setEnabled(!entry.grey && !entry.disabled);
        if (entry.disabled) {
          // setStyle does not take ownership, so the style is made a child of the bar and lives as
          // long as it does.
          auto* style = new LabelItemStyle(action->text());
          style->setParent(&bar);
          bar.setStyle(style);
        }
        break;
      }
    }
  }
}

QAction* QtMenuBar::addItem(QWidget& menu, int id, const QString& text) {
  auto* action = new QAction(text, &menu);
  menu.addAction(action);
  // The bar is the connection's context, so the connection ends with it. The lambda also uses this
  // object, which must therefore stay alive while items can be chosen.
  QObject::connect(action, &QAction::triggered, &bar_, [this, id] {
    if (onCommand_) onCommand_(id);
  });
  // An identifier used twice keeps only its latest action here; setGrey and setText then reach
  // that one.
  actions_[id] = action;
  return action;
}

void QtMenuBar::addCommPorts(QMenu& menu, const std::vector<std::string>& detectedPorts) {
  for (int n = 1; n <= kCommPortCount; ++n) {
    addItem(menu, commPortMenuId(n), ansiToQString(commPortMenuText(n)));
  }
  // Detected ports are numbered in list order: the first path gets kFirstDetectedPort, the second
  // the number after it. Whoever handles the command needs the same list in the same order to get
  // from identifier to path.
  int next = menu_id::kFirstDetectedPort;
  for (const std::string& path : detectedPorts) {
    // A path is not a mnemonic: a '&' in it is doubled to show as itself.
    QString text = pathToQString(path);
    text.replace(QLatin1Char('&'), QStringLiteral("&&"));
    addItem(menu, next++, text);
  }
}

void QtMenuBar::setGrey(int id, bool grey) {
  // An identifier that is not in the menu is ignored here and in setText, and isGrey answers false
  // for it.
  if (QAction* a = action(id)) a->setEnabled(!grey);
}

bool QtMenuBar::isGrey(int id) const {
  const QAction* a = action(id);
  return a != nullptr && !a->isEnabled();
}

void QtMenuBar::setText(int id, const std::string& text) {
  if (QAction* a = action(id)) a->setText(ansiToQString(text));
}

QAction* QtMenuBar::action(int id) const {
  auto it = actions_.find(id);
  return it == actions_.end() ? nullptr : it->second;
}

}  // namespace arv
