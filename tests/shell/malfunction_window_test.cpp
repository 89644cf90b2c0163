// The malfunction-codes window in the desktop program: opened from the menu, placed from and
// saved to the configuration, closed by the user, reopened by the next live display, and its
// keys working as in the main window.
#include <gtest/gtest.h>

#include <QTest>

#include "desktop_rig.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::configLines;
using test::DesktopRig;
using test::hasLine;
using test::pixelAt;
using test::pumpFor;

TEST(MalfunctionWindow, theMenuOpensItAtTheSavedPlaceAndItShowsTheLamps) {
  DesktopRig rig(configLines({{"[XPOSMALF]", "310"}, {"[YPOSMALF]", "120"}}));
  rig.shell().switchDisplay(id::kVantix);
  MalfunctionWindow& malf = rig.window().malfunctionWindow();
  EXPECT_FALSE(malf.exists());
  EXPECT_FALSE(rig.grey(id::kMalfCodes));
  rig.window().menu().action(id::kMalfCodes)->trigger();
  ASSERT_TRUE(malf.exists());
  EXPECT_EQ(malf.frame()->windowTitle().toStdString(), "Malfunction Codes");
  EXPECT_EQ(malf.frame()->pos(), QPoint(310, 120));
  EXPECT_EQ(malf.frame()->size(), QSize(150, 340));
  EXPECT_EQ(rig.program().settings.actvMalf, 1);
  EXPECT_TRUE(rig.program().state.malfunctionWindowOpen.load());

  // A frame's flags light their lamps through the display thread's hook.
  std::array<uint8_t, 273> payload{};
  payload[18] = 0x81;
  rig.program().malfunctionCodes.updateMalfIndicators(payload.data());
  malf.surface()->runPendingPaint();
  const QImage image = malf.surface()->snapshot();
  EXPECT_EQ(pixelAt(image, 86, 14), kMalfLampOn);     // DRP lamp 1
  EXPECT_EQ(pixelAt(image, 106, 14), kMalfLampOff);   // DRP lamp 2
  EXPECT_EQ(pixelAt(image, 86, 119), kMalfLampOn);    // VSS lamp 1
  EXPECT_EQ(pixelAt(image, 126, 299), kMalfLampOff);  // ADU lamp 3
  EXPECT_EQ(pixelAt(image, 119, 9), kTextBlack);      // an outline
  EXPECT_TRUE(
      test::showsText(image, 10, 128, "IAT HI 25", FontId::SmallFixed, HorizontalAlign::Left));

  // Chosen again, it blinks and stays.
  rig.shell().dispatchMenuCommand(id::kMalfCodes);
  pumpFor(400);
  EXPECT_TRUE(malf.exists());
}

// Focus to it, to the main window, to it again, then back to the main window: two blinks.
TEST(MalfunctionWindow, chosenWhileOpenItBlinksTwiceAndLeavesTheFocusOnTheMainWindow) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  rig.shell().dispatchMenuCommand(id::kMalfCodes);
  MalfunctionWindow& malf = rig.window().malfunctionWindow();
  ASSERT_TRUE(malf.exists());
  pumpFor(50);
  std::vector<std::string> owners;
  QObject::connect(qApp, &QApplication::focusChanged, malf.frame(), [&](QWidget*, QWidget* now) {
    const char* owner = now == malf.surface() ? "malf" : now == &rig.surface() ? "main" : "";
    if (*owner != '\0' && (owners.empty() || owners.back() != owner)) owners.emplace_back(owner);
  });
  rig.shell().dispatchMenuCommand(id::kMalfCodes);
  pumpFor(3 * kFloatingBlinkStepMs + 100);
  EXPECT_EQ(owners, (std::vector<std::string>{"malf", "main", "malf", "main"}));
}

TEST(MalfunctionWindow, neverPlacedItOpensBesideTheMainWindowNotOverIt) {
  DesktopRig rig;  // [XPOSMALF] and [YPOSMALF] at -1
  rig.shell().switchDisplay(id::kVantix);
  rig.window().move(40, 30);
  rig.window().show();
  MalfunctionWindow& malf = rig.window().malfunctionWindow();
  rig.window().menu().action(id::kMalfCodes)->trigger();
  ASSERT_TRUE(malf.exists());
  const QRect main = rig.window().frameGeometry();
  const QRect placed = malf.frame()->frameGeometry();
  // Beside it where the screen has room, else at least clear of the status panel.
  constexpr int kStatusPanelWidth = 160;
  EXPECT_TRUE(!placed.intersects(main) || placed.left() >= main.left() + kStatusPanelWidth)
      << placed.x() << "," << placed.y();
  EXPECT_NE(placed.topLeft(), QPoint(0, 0));
}

TEST(MalfunctionWindow, openAtExitItIsSavedAndComesBackWithTheFirstDisplay) {
  std::string saved;
  {
    DesktopRig rig;
    rig.shell().switchDisplay(id::kVantix);
    rig.shell().dispatchMenuCommand(id::kMalfCodes);
    MalfunctionWindow& malf = rig.window().malfunctionWindow();
    ASSERT_TRUE(malf.exists());
    malf.frame()->move(205, 77);
    rig.window().close();
    EXPECT_FALSE(malf.exists());
    saved = rig.configText();
  }
  EXPECT_TRUE(hasLine(saved, "[XPOSMALF] 205"));
  EXPECT_TRUE(hasLine(saved, "[YPOSMALF] 77"));
  EXPECT_TRUE(hasLine(saved, "[ACTVMALF] 1"));

  DesktopRig again(saved);
  again.shell().switchDisplay(id::kVantix);
  MalfunctionWindow& malf = again.window().malfunctionWindow();
  ASSERT_TRUE(malf.exists());
  EXPECT_EQ(malf.frame()->pos(), QPoint(205, 77));
}

TEST(MalfunctionWindow, closedByTheUserItStaysClosedAcrossSwitchesAndRestarts) {
  std::string saved;
  {
    DesktopRig rig;
    rig.shell().switchDisplay(id::kVantix);
    rig.shell().dispatchMenuCommand(id::kMalfCodes);
    MalfunctionWindow& malf = rig.window().malfunctionWindow();
    ASSERT_TRUE(malf.exists());
    malf.frame()->close();  // the close box
    EXPECT_FALSE(malf.exists());
    EXPECT_FALSE(rig.program().state.malfunctionWindowOpen.load());
    EXPECT_EQ(rig.program().settings.actvMalf, 0);
    rig.shell().switchDisplay(id::kTripInfo);
    EXPECT_FALSE(malf.exists());

    rig.shell().dispatchMenuCommand(id::kMalfCodes);
    ASSERT_TRUE(malf.exists());
    QTest::keyClick(malf.surface(), Qt::Key_Escape);
    pumpFor(20);
    EXPECT_FALSE(malf.exists());
    rig.window().close();
    saved = rig.configText();
  }
  EXPECT_TRUE(hasLine(saved, "[ACTVMALF] 0"));
  DesktopRig again(saved);
  again.shell().switchDisplay(id::kVantix);
  EXPECT_FALSE(again.window().malfunctionWindow().exists());
}

TEST(MalfunctionWindow, aLiveDisplaySwitchReopensItWhenItsFlagIsSet) {
  DesktopRig rig(configLines({{"[ACTVMALF]", "1"}}));
  MalfunctionWindow& malf = rig.window().malfunctionWindow();
  EXPECT_FALSE(malf.exists());
  rig.shell().switchDisplay(id::kVantix);
  ASSERT_TRUE(malf.exists());
  malf.destroy();  // as the analysis and flash displays do: the flag stays
  EXPECT_EQ(rig.program().settings.actvMalf, 1);
  rig.shell().switchDisplay(id::kQuickDiag);
  EXPECT_TRUE(malf.exists());
}

TEST(MalfunctionWindow, digitsTypedInItSwitchTheMainWindowsDisplay) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  rig.shell().dispatchMenuCommand(id::kMalfCodes);
  MalfunctionWindow& malf = rig.window().malfunctionWindow();
  ASSERT_TRUE(malf.exists());
  QTest::keyClicks(malf.surface(), "3");
  pumpFor(20);
  EXPECT_EQ(rig.program().state.displayMode.load(), DisplayMode::VeLearn);
  EXPECT_TRUE(malf.exists());
}

}  // namespace
}  // namespace arv
