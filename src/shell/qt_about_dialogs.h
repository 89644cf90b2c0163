// The Help and About dialogs on Qt: modal QDialogs built from their layouts, owned by the main
// window, with the program icon painted at run time.
#pragma once

#include <QDialog>
#include <QPointer>
#include <QWidget>

#include "platform/qt/qt_fonts.h"
#include "shell/about_dialogs.h"

namespace arv {

// One of the two dialogs. "OK" accepts it; Escape and the close box reject it; either ends it.
class QtAboutDialog : public QDialog {
 public:
  QtAboutDialog(const AboutDialogLayout& layout, QWidget* owner);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const AboutDialogLayout& layout_;
  QtFontSet fonts_;
};

class QtAboutDialogs : public AboutDialogs {
 public:
  explicit QtAboutDialogs(QWidget* owner) : owner_(owner) {}
  void showHelp() override;
  void showAbout() override;

 private:
  void run(const AboutDialogLayout& layout);

  QPointer<QWidget> owner_;
};

}  // namespace arv
