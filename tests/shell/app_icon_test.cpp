// The icon files of an installed program are the window's own icon, drawn without a display.
#include "shell/app_icon.h"

#include <gtest/gtest.h>

#include <QPixmap>

namespace arv {
namespace {

TEST(AppIcon, imageFileMatchesTheWindowIconAtEachSize) {
  for (int size : {16, 32, 48, 64}) {
    const QImage image = appIconImage(size);
    ASSERT_EQ(image.size(), QSize(size, size));
    const QImage window = appIcon().pixmap(size, size).toImage().convertToFormat(image.format());
    EXPECT_EQ(image, window) << size;
  }
}

TEST(AppIcon, largeSizesDrawTheDialNotJustACorner) {
  const QImage image = appIconImage(256);
  ASSERT_EQ(image.size(), QSize(256, 256));
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);        // transparent outside the face
  EXPECT_EQ(qAlpha(image.pixel(128, 238)), 255);  // the face reaches the lower edge
  EXPECT_EQ(qAlpha(image.pixel(238, 128)), 255);  // and the right edge
  EXPECT_LT(qRed(image.pixel(128, 128)), 60);     // the dark hub in the centre
}

}  // namespace
}  // namespace arv
