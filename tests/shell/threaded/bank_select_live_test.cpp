// The bank-select window against a Flash-edition ECM simulator: the running bank that the frames
// report is lit, a click on another square sends the bank command, and the light moves once
// the frames report the new bank; a press and release in different columns send nothing.
#include <gtest/gtest.h>

#include <QTest>

#include "displays/bank_select/bank_select_view.h"
#include "live_rig.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::LiveRig;
using test::pumpFor;
using test::pumpUntil;

class BankSelectLive : public ::testing::Test {
 protected:
  // The middle of a bank's square, in the window's client area.
  static QPoint squareCentre(int bank) {
    const Point at = bankSquareAt(bank);
    return {at.x + kBankSquareSize / 2, at.y + kBankSquareSize / 2};
  }
  bool lit(int bank) {
    SurfaceWidget* surface = rig_.window().bankSelectWindow().surface();
    if (surface == nullptr) return false;
    surface->runPendingPaint();
    const QPoint centre = squareCentre(bank);
    return test::pixelAt(surface->snapshot(), centre.x(), centre.y()) == kBankLit;
  }
  void press(int x, int y) {
    QTest::mousePress(rig_.window().bankSelectWindow().surface(), Qt::LeftButton, {}, {x, y});
  }
  void release(int x, int y) {
    QTest::mouseRelease(rig_.window().bankSelectWindow().surface(), Qt::LeftButton, {}, {x, y});
  }

  LiveRig rig_{{"--flash-edition", "--bank", "2", "--scenario", "idle"}, "", true};
};

TEST_F(BankSelectLive, aClickSendsTheBankCommandAndTheLightFollowsTheReportedBank) {
  ASSERT_TRUE(rig_.startAndOpen()) << rig_.linkReport();
  rig_.shell().dispatchMenuCommand(id::kBankSelect);
  ASSERT_TRUE(rig_.window().bankSelectWindow().exists());
  ASSERT_TRUE(pumpUntil([&] { return lit(2); })) << rig_.linkReport();
  for (int bank = 0; bank < kBankCount; ++bank) EXPECT_EQ(lit(bank), bank == 2) << bank;

  // Pressed in column 3 and released in column 4: nothing is sent.
  press(squareCentre(3).x(), 30);
  release(squareCentre(4).x(), 30);
  // Pressed and released in column 5, below its square.
  press(squareCentre(5).x() - 20, 100);
  release(squareCentre(5).x() + 20, 8);
  ASSERT_TRUE(rig_.printed("bank 5", 5000)) << rig_.simulatorOutput();
  EXPECT_TRUE(pumpUntil([&] { return lit(5); })) << rig_.linkReport();
  EXPECT_FALSE(lit(2));
  EXPECT_EQ(rig_.program().state.currentBank.load(), 5);
  EXPECT_FALSE(rig_.printed("bank 3", 0));
  EXPECT_FALSE(rig_.printed("bank 4", 0));
}

}  // namespace
}  // namespace arv
