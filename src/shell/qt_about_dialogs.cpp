// Building the two dialogs from their layouts and painting their pages.
#include "shell/qt_about_dialogs.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include "displays/status_panel/panel_colours.h"
#include "platform/qt/qt_canvas.h"
#include "platform/qt/qt_controls.h"
#include "platform/qt/qt_text.h"
#include "shell/app_icon.h"

namespace arv {
namespace {

// Turns a toolkit-independent dialog layout into a modal Qt dialog. The static texts and the OK
// button become child widgets, while the optional page background and the program icon are painted
// behind them on each paint event. Help and About differ only in the layout passed to run(), which
// blocks until the dialog ends. The dialog keeps a reference to that layout for its painting, so
// the layout must outlive it.
QRect qtRect(const Rect& rect) {
  return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

Qt::Alignment qtAlignment(HorizontalAlign align) {
  switch (align) {
    case HorizontalAlign::Centre:
      return Qt::AlignHCenter | Qt::AlignTop;
    case HorizontalAlign::Right:
      return Qt::AlignRight | Qt::AlignTop;
    case HorizontalAlign::Left:
      break;
  }
  // Left alignment, and also the result for a value outside the enumeration.
  return Qt::AlignLeft | Qt::AlignTop;
}

}  // namespace

QtAboutDialog::QtAboutDialog(const AboutDialogLayout& layout, QWidget* owner)
    : QDialog(owner), layout_(layout) {
  setWindowTitle(ansiToQString(layout.title));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
  setFixedSize(layout.clientSize.width, layout.clientSize.height);
  showKeyboardFocus(*this);
  setFont(makeQtFont(layout.font).font);
  // Child labels draw no background of their own, so the grey set here shows behind their text
  // too.
  if (layout.panelBackground) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(kPanelGrey.r, kPanelGrey.g, kPanelGrey.b));
    setPalette(palette);
    setAutoFillBackground(true);
  }
  for (const DialogStatic& item : layout.statics) {
    auto* label = new QLabel(ansiToQString(item.text), this);
    label->setGeometry(qtRect(item.rect));
    label->setAlignment(qtAlignment(item.align));
  }
  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setObjectName(QStringLiteral("ok"));
  ok->setGeometry(qtRect(layout.okButton));
  ok->setDefault(true);
  ok->setFocus(Qt::OtherFocusReason);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

void QtAboutDialog::paintEvent(QPaintEvent* event) {
  QDialog::paintEvent(event);
  QPainter painter(this);
  if (layout_.panelBackground) {
    QImage page(layout_.clientSize.width, layout_.clientSize.height, QImage::Format_RGB32);
    {
      // The inner block ends the canvas's life before the finished image is drawn on the dialog.
      QtCanvas canvas(page, fonts_);
      paintAboutDialogPage(layout_, canvas);
    }
    painter.drawImage(0, 0, page);
  }
  // Drawn last, so that the page image does not cover the icon.
  const QRect icon(layout_.iconAt.x, layout_.iconAt.y, kAppIconSize, kAppIconSize);
  appIcon().paint(&painter, icon);
}

void QtAboutDialogs::showHelp() { run(helpDialogLayout()); }

void QtAboutDialogs::showAbout() { run(aboutDialogLayout()); }

// If the owner window is already destroyed, the QPointer yields null and the dialog runs without a
// parent.
void QtAboutDialogs::run(const AboutDialogLayout& layout) {
  // The dialog, with its icon, goes when it ends.
  QtAboutDialog dialog(layout, owner_.data());
  dialog.exec();
}

}  // namespace arv
