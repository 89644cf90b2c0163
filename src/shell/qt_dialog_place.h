// Placing a control of one of the program's dialogs: its name (by which tests find it) and its
// rectangle in the dialog's pixels.
#pragma once

#include <QString>

namespace arv {

template <class W>
W* place(W* widget, const char* name, int x, int y, int width, int height) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(x, y, width, height);
  return widget;
}

}  // namespace arv
