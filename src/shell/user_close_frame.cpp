// Making and taking down the frames of the floating windows.
#include "shell/user_close_frame.h"

#include "shell/app_icon.h"

namespace arv {

UserCloseFrame* newPopupFrame(QWidget& owner, const char* objectName, const char* title, int width,
                              int height, std::function<void()> onClose) {
  // A dialog-type window, so that the window manager learns its owner (WM_TRANSIENT_FOR) and
  // keeps it above the main window; a plain Qt::Window would not carry it.
  auto* frame = new UserCloseFrame(owner,
                                   Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                       Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint,
                                   std::move(onClose));
  frame->setObjectName(objectName);
  frame->setWindowTitle(title);
  frame->setWindowIcon(appIcon());
  frame->setFixedSize(width, height);
  return frame;
}

void takeDownLater(QPointer<QWidget>& frame, QPointer<SurfaceWidget>& surface) {
  // Saved before the clear, as hide and deleteLater still need it; the frame must not be null.
  QWidget* shown = frame.data();
  frame.clear();
  surface.clear();
  shown->hide();
  shown->deleteLater();
}

}  // namespace arv
