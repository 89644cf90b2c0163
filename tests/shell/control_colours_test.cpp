// The child controls of the live displays as they show on the window: the VE and knock displays'
// radio buttons and group boxes sit on PanelGrey, and a pressed push-like button is told apart
// from a released one at a glance.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QImage>
#include <QTest>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "desktop_rig.h"
#include "support/dispatch_payloads.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::DesktopRig;

int countOf(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour ? 1 : 0;
  }
  return n;
}

// Most pixels of a control are its background.
QRgb mostCommonColour(const QImage& image) {
  std::map<QRgb, int> counts;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) ++counts[image.pixel(x, y)];
  }
  QRgb best = 0;
  int most = -1;
  for (const auto& [colour, n] : counts) {
    if (n > most) best = colour, most = n;
  }
  return best;
}

TEST(ControlColours, radioButtonsAndGroupBoxesOfTheVeAndKnockDisplaysSitOnPanelGrey) {
  DesktopRig rig;
  rig.window().show();
  const QRgb panelGrey = qRgb(kPanelGrey.r, kPanelGrey.g, kPanelGrey.b);
  for (int command : {id::kSpkKnock, id::kVeLearn}) {
    SCOPED_TRACE(command);
    rig.shell().switchDisplay(command);
    int checked = 0;
    for (QWidget* w : rig.surface().findChildren<QWidget*>()) {
      if (w->isHidden()) continue;
      const bool radio = w->inherits("QRadioButton");
      if (!radio && !w->inherits("QGroupBox") && !w->inherits("QCheckBox")) continue;
      // As the window shows it, with whatever lies behind the control.
      const QImage image =
          rig.surface().grab(w->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
      EXPECT_EQ(mostCommonColour(image), panelGrey) << w->metaObject()->className();
      ++checked;
    }
    EXPECT_GT(checked, 2);
  }
}

TEST(ControlColours, aPressedPauseButtonDiffersClearlyFromAReleasedOne) {
  DesktopRig rig;
  rig.window().show();
  rig.shell().switchDisplay(id::kVantix);
  std::vector<test::Payload> frames(40, test::Payload().runtime(500));
  const std::vector<uint8_t> bytes = test::logBytes(frames);
  test::writeTextFile(rig.path("p.dat"), std::string(bytes.begin(), bytes.end()));
  rig.dialogs.fileAnswers = {rig.path("p.dat")};
  rig.shell().dispatchMenuCommand(id::kPlayback);
  QAbstractButton* pause = test::shownButton(rig.surface(), "Pause");
  ASSERT_NE(pause, nullptr);
  ASSERT_TRUE(pause->isCheckable());
  pause->setChecked(false);
  const QImage released = pause->grab().toImage().convertToFormat(QImage::Format_RGB32);
  pause->setChecked(true);
  const QImage pressed = pause->grab().toImage().convertToFormat(QImage::Format_RGB32);
  const QRgb up = mostCommonColour(released);
  const QRgb down = mostCommonColour(pressed);
  const int difference = std::abs(qGray(up) - qGray(down));
  EXPECT_GE(difference, 40) << std::hex << up << " " << down;
  EXPECT_LT(countOf(pressed, up), pressed.width() * pressed.height() / 4);
}

}  // namespace
}  // namespace arv
