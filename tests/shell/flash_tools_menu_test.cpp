// The flash tools in the desktop program: without the launch option "&Bank Select" and "&Flash"
// stay grey and inert in every display; with it they are offered in the live displays, and the
// bank-select window opens at its saved place, closes by the user's hand, comes back with the
// live displays while its open flag holds (a save turns it into -1) and goes when playback
// starts.
#include <gtest/gtest.h>

#include <QTest>

#include "desktop_rig.h"
#include "support/dispatch_payloads.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::configLines;
using test::DesktopRig;
using test::hasLine;

// Every display the menu and the quick items can show, as far as it is built in.
std::vector<int> displayCommands(Shell& shell) {
  std::vector<int> out;
  for (int command :
       {id::kVantix, id::kTripInfo, id::kVeLearn, id::kSpkKnock, id::kDiagnostic, id::kAnalysis,
        id::kQuickVtx, id::kQuickTrip, id::kQuickVe, id::kQuickSpk, id::kQuickDiag, id::kVantix}) {
    if (shell.commandBuilt(command)) out.push_back(command);
  }
  return out;
}

TEST(FlashToolsMenu, withoutTheLaunchOptionBothItemsStayGreyAndInertInEveryDisplay) {
  DesktopRig rig;
  EXPECT_TRUE(rig.grey(id::kBankSelect));
  EXPECT_TRUE(rig.grey(id::kFlash));
  const std::vector<int> commands = displayCommands(rig.shell());
  ASSERT_GE(commands.size(), 10u);
  for (int command : commands) {
    SCOPED_TRACE(command);
    rig.shell().dispatchMenuCommand(command);
    EXPECT_TRUE(rig.grey(id::kBankSelect));
    EXPECT_TRUE(rig.grey(id::kFlash));
    EXPECT_TRUE(rig.shell().dispatchMenuCommand(id::kBankSelect));
    EXPECT_TRUE(rig.shell().dispatchMenuCommand(id::kFlash));
    EXPECT_FALSE(rig.window().bankSelectWindow().exists());
    EXPECT_NE(rig.program().state.displayMode.load(), DisplayMode::Flash);
  }
  // Nor does the open flag of a window opened in an earlier run bring it back.
  DesktopRig flagged(configLines({{"[ACTVFBNK]", "1"}}));
  flagged.program().settings.actvFbnk = 1;
  flagged.shell().switchDisplay(id::kVantix);
  EXPECT_FALSE(flagged.window().bankSelectWindow().exists());
}

class BankSelectMenu : public ::testing::Test {
 protected:
  BankSelectMenu() { rig_.shell().switchDisplay(id::kVantix); }
  BankSelectWindow& window() { return rig_.window().bankSelectWindow(); }

  DesktopRig rig_{std::nullopt, "", /*flashTools=*/true};
};

TEST_F(BankSelectMenu, theLaunchOptionOffersBothItemsInEveryLiveDisplay) {
  for (int command : displayCommands(rig_.shell())) {
    if (command == id::kAnalysis) continue;
    SCOPED_TRACE(command);
    rig_.shell().dispatchMenuCommand(command);
    EXPECT_FALSE(rig_.grey(id::kBankSelect));
    EXPECT_EQ(rig_.grey(id::kFlash), !rig_.shell().commandBuilt(id::kFlash));
  }
}

TEST_F(BankSelectMenu, theMenuOpensTheWindowWhichTheUserClosesWithEscapeOrItsCloseBox) {
  rig_.window().menu().action(id::kBankSelect)->trigger();
  ASSERT_TRUE(window().exists());
  EXPECT_EQ(window().frame()->windowTitle().toStdString(), "Flash Bank");
  EXPECT_EQ(window().frame()->size(), QSize(446, 110));
  EXPECT_EQ(rig_.program().settings.actvFbnk, 1);
  EXPECT_TRUE(rig_.program().state.bankWindowOpen.load());

  // Chosen again, it blinks and stays.
  rig_.shell().dispatchMenuCommand(id::kBankSelect);
  test::pumpFor(400);
  EXPECT_TRUE(window().exists());

  QTest::keyClick(window().surface(), Qt::Key_Escape);
  test::pumpFor(20);
  EXPECT_FALSE(window().exists());
  EXPECT_FALSE(rig_.program().state.bankWindowOpen.load());
  EXPECT_EQ(rig_.program().settings.actvFbnk, 0);
  rig_.shell().switchDisplay(id::kTripInfo);
  EXPECT_FALSE(window().exists());

  rig_.shell().dispatchMenuCommand(id::kBankSelect);
  ASSERT_TRUE(window().exists());
  window().frame()->close();
  EXPECT_FALSE(window().exists());
  EXPECT_EQ(rig_.program().settings.actvFbnk, 0);
}

TEST_F(BankSelectMenu, digitsTypedInTheWindowSwitchTheMainDisplay) {
  rig_.shell().dispatchMenuCommand(id::kBankSelect);
  ASSERT_TRUE(window().exists());
  QTest::keyClicks(window().surface(), "4");
  test::pumpFor(20);
  EXPECT_EQ(rig_.program().state.displayMode.load(), DisplayMode::Knock);
  EXPECT_TRUE(window().exists());
}

TEST_F(BankSelectMenu, aLiveSwitchBringsItBackUntilASaveClearsTheFlagAndPlaybackTakesItDown) {
  rig_.shell().dispatchMenuCommand(id::kBankSelect);
  ASSERT_TRUE(window().exists());
  window().frame()->move(233, 144);
  window().destroy();  // as the analysis and flash displays do: the flag stays
  EXPECT_EQ(rig_.program().settings.actvFbnk, 1);
  rig_.shell().switchDisplay(id::kDiagnostic);
  ASSERT_TRUE(window().exists());
  EXPECT_EQ(window().frame()->pos(), QPoint(233, 144));

  // Starting playback saves the configuration, which turns the open flag into -1: the window
  // goes and the stop does not bring it back.
  const std::vector<uint8_t> log =
      test::logBytes(std::vector<test::Payload>(40, test::Payload().runtime(300)));
  test::writeTextFile(rig_.path("drive.dat"), std::string(log.begin(), log.end()));
  rig_.dialogs.fileAnswers = {rig_.path("drive.dat")};
  rig_.shell().dispatchMenuCommand(id::kPlayback);
  ASSERT_TRUE(rig_.program().playback.playing());
  EXPECT_FALSE(window().exists());
  EXPECT_EQ(rig_.program().settings.actvFbnk, -1);
  rig_.shell().dispatchMenuCommand(id::kStopPlayback);
  EXPECT_FALSE(window().exists());
  rig_.shell().switchDisplay(id::kVantix);
  EXPECT_FALSE(window().exists());
}

TEST(BankSelectPlace, thePlaceIsSavedAndTheOpenFlagNeverOutlivesTheRun) {
  std::string saved;
  {
    DesktopRig rig(std::nullopt, "", true);
    rig.shell().switchDisplay(id::kVantix);
    rig.shell().dispatchMenuCommand(id::kBankSelect);
    BankSelectWindow& bank = rig.window().bankSelectWindow();
    ASSERT_TRUE(bank.exists());
    bank.frame()->move(302, 97);
    rig.window().close();
    EXPECT_FALSE(bank.exists());
    saved = rig.configText();
  }
  EXPECT_TRUE(hasLine(saved, "[XPOSFBNK] 302"));
  EXPECT_TRUE(hasLine(saved, "[YPOSFBNK] 97"));
  EXPECT_TRUE(hasLine(saved, "[ACTVFBNK] -1"));

  DesktopRig again(saved, "", true);
  again.shell().switchDisplay(id::kVantix);
  BankSelectWindow& bank = again.window().bankSelectWindow();
  EXPECT_FALSE(bank.exists());
  again.shell().dispatchMenuCommand(id::kBankSelect);
  ASSERT_TRUE(bank.exists());
  EXPECT_EQ(bank.frame()->pos(), QPoint(302, 97));
}

}  // namespace
}  // namespace arv
