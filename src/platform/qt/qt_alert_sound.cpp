// QApplication::beep() is not safe off the user-interface thread, so the ring is queued there.
#include "platform/qt/qt_alert_sound.h"

#include <QApplication>

namespace arv {

void QtAlertSound::alert() {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [] { QApplication::beep(); }, Qt::QueuedConnection);
}

}  // namespace arv
