// Painting the icon at the sizes the desktop asks for.
#include "shell/app_icon.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>
#include <numbers>

namespace arv {
namespace {

void paintIcon(QPaintDevice& device, int size) {
  QPainter p(&device);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size / 32.0;
  p.scale(s, s);
  // A dark face with the blue scale arc over the top, a red sector at its end and the needle.
  p.setPen(QPen(QColor(10, 10, 10), 1.5));
  p.setBrush(QColor(235, 235, 235));
  p.drawEllipse(QRectF(1.5, 1.5, 29, 29));
  const QRectF arc(5, 5, 22, 22);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(QColor(70, 144, 255), 3, Qt::SolidLine, Qt::FlatCap));
  p.drawArc(arc, 225 * 16, -225 * 16);  // from lower left clockwise to the right
  p.setPen(QPen(QColor(210, 63, 10), 3, Qt::SolidLine, Qt::FlatCap));
  p.drawArc(arc, 0, -45 * 16);
  const double angle = 61.0 * std::numbers::pi / 180;  // up and to the right
  const QPointF centre(16, 16);
  const QPointF tip(16 + 11 * std::cos(angle), 16 - 11 * std::sin(angle));
  p.setPen(QPen(QColor(210, 63, 10), 2.5, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(centre, tip);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(20, 20, 20));
  p.drawEllipse(centre, 2.5, 2.5);
}

QPixmap iconAt(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(Qt::transparent);
  paintIcon(pixmap, size);
  return pixmap;
}

}  // namespace

QIcon appIcon() {
  QIcon icon;
  for (int size : {16, 32, 48, 64}) icon.addPixmap(iconAt(size));
  return icon;
}

QImage appIconImage(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  paintIcon(image, size);
  return image;
}

}  // namespace arv
