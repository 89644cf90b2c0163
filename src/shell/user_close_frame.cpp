// Making and taking down the frames of the floating windows.
#include "shell/user_close_frame.h"

#include "shell/app_icon.h"

namespace arv {

// Makes fixed-size frames as children of the owner's window and takes them down in two steps,
// hidden now and deleted by the event loop. Qt deletes a frame still present when its owner goes.
UserCloseFrame* newPopupFrame(QWidget& owner, const char* objectName, const char* title, int width,
                              int height, std::function<void()> onClose) {
  auto* frame = new UserCloseFrame(owner,
                                   Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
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
