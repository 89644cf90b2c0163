// The main menu on a QMenuBar: pull-downs, items and separators from the menu table, the
// CommPort items with the ports found on the machine, and the grey states by identifier.
#pragma once

#include <QAction>
#include <QMenuBar>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "shell/window_host.h"

namespace arv {

class QtMenuBar : public MenuBarState {
 public:
  // Fills `bar`; a chosen item calls onCommand with its identifier on the user-interface thread.
  QtMenuBar(QMenuBar& bar, const std::vector<std::string>& detectedPorts,
            std::function<void(int id)> onCommand);

  void setGrey(int id, bool grey) override;
  bool isGrey(int id) const override;
  void setText(int id, const std::string& text) override;

  // The item's action, or nullptr; for tests and the window's own use.
  QAction* action(int id) const;

 private:
  QAction* addItem(QWidget& menu, int id, const QString& text);
  void addCommPorts(QMenu& menu, const std::vector<std::string>& detectedPorts);

  QMenuBar& bar_;
  std::function<void(int)> onCommand_;
  std::map<int, QAction*> actions_;
};

}  // namespace arv
