// The tab control: the tabs and the frame of the page area; the pages themselves are separate
// windows the owner places over it.
#include <QTabWidget>

#include "platform/qt/qt_control_base.h"
#include "platform/qt/qt_controls.h"

namespace arv {
namespace {

class QtTabControl : public QtControl<TabControl, QTabWidget> {
 public:
  QtTabControl(int id, QTabWidget* tabs, SharedNotificationHandler handler, const ControlRect& rect)
      : QtControl(id, tabs, std::move(handler), rect) {
    QObject::connect(tabs, &QTabWidget::currentChanged, hooks(), [this] {
      if (!programmatic_) notify(Notification::TabChanged);
    });
  }

  void addTab(std::string_view text) override {
    programmatic_ = true;  // the first tab becomes current on its own
    widget()->addTab(new QWidget, ansiToQString(text));
    programmatic_ = false;
  }
  void setCurrent(int index) override {
    programmatic_ = true;
    widget()->setCurrentIndex(index);
    programmatic_ = false;
  }
  int current() const override { return widget()->currentIndex(); }

 private:
  bool programmatic_ = false;
};

}  // namespace

std::unique_ptr<TabControl> QtControlFactory::createTabControl(int id, const ControlRect& rect) {
  return std::make_unique<QtTabControl>(id, new QTabWidget(&parent_), handler_, rect);
}

}  // namespace arv
