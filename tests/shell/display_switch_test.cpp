// Switching between the live displays from the menu and the quick keys: the Display menu's grey
// states after each switch, the title and display that are painted, the suspend flag, and the
// port choices that wait while a log is played back.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>

#include "desktop_rig.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::DesktopRig;

// Switches between the live displays by menu command, quick item and digit key, and checks the
// display mode together with what the user sees of it. A table of steps covers the grey menu items
// and the painted titles, and a second test covers the digit keys. A third sends keys to whichever
// widget has the focus, to show that a switch does not leave the keyboard without a receiver. The
// last one changes the port during playback, where the choice is saved at once but the link waits
// for the stop.
struct Step {
  int command;
  DisplayMode mode;
  int greyItem;     // the Display item of the display shown
  int enabledItem;  // the other built-in display's item
  Point titleAt;
  const char* title;
};

TEST(DisplaySwitch, eachSwitchGreysTheShownDisplaysItemAndPaintsItsTitle) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  // The quick items lead to the same displays as the Display items, yet it is the Display item
  // that turns grey. The last step selects the display already shown, which has to leave
  // everything as it was.
  const Step steps[] = {
      {id::kDiagnostic,
       DisplayMode::Diagnostics,
       id::kDiagnostic,
       id::kVantix,
       {300, 6},
       "Sensor Diagnostics"},
      {id::kVantix,
       DisplayMode::Main,
       id::kVantix,
       id::kDiagnostic,
       {224, 6},
       "Arvane Vantix Display"},
      {id::kQuickDiag,
       DisplayMode::Diagnostics,
       id::kDiagnostic,
       id::kVantix,
       {300, 6},
       "Sensor Diagnostics"},
      {id::kQuickVtx,
       DisplayMode::Main,
       id::kVantix,
       id::kDiagnostic,
       {224, 6},
       "Arvane Vantix Display"},
      {id::kQuickVtx,
       DisplayMode::Main,
       id::kVantix,
       id::kDiagnostic,
       {224, 6},
       "Arvane Vantix Display"},
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(s.command);
    EXPECT_TRUE(rig.shell().dispatchMenuCommand(s.command));
    EXPECT_EQ(rig.program().state.displayMode.load(), s.mode);
    EXPECT_TRUE(rig.grey(s.greyItem));
    EXPECT_FALSE(rig.grey(s.enabledItem));
    EXPECT_TRUE(rig.grey(id::kBankSelect));
    EXPECT_TRUE(rig.grey(id::kFlash));
    // Painting must no longer be suspended once the switch is done, or the title checked next
    // would not appear.
    EXPECT_FALSE(rig.program().displayRequests().held());
    EXPECT_TRUE(test::showsText(rig.image(), s.titleAt.x, s.titleAt.y, s.title, FontId::Title,
                                HorizontalAlign::Left));
  }
}

TEST(DisplaySwitch, digitKeysSelectTheDisplaysThatAreBuiltIn) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  rig.window().activateWindow();
  struct Key {
    Qt::Key key;
    DisplayMode mode;
  };
  // The order starts away from Main, which is already shown, and changes the display at every key,
  // so a key without effect cannot pass unnoticed.
  for (const Key& k : {Key{Qt::Key_5, DisplayMode::Diagnostics},
                       Key{Qt::Key_3, DisplayMode::VeLearn}, Key{Qt::Key_2, DisplayMode::Trip},
                       Key{Qt::Key_4, DisplayMode::Knock}, Key{Qt::Key_1, DisplayMode::Main}}) {
    QTest::keyClick(&rig.surface(), k.key);
    EXPECT_EQ(rig.program().state.displayMode.load(), k.mode) << k.key;
  }
}

// The keys go where a user's keys go: to the widget that has the focus.
void typeKey(Qt::Key key) {
  // Looked up anew for each key, because a switch may have removed the widget that had the focus.
  // Sending the key straight to the surface would hide a lost focus.
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr) << "no widget has the keyboard focus";
  QTest::keyClick(focused, key);
}

enum class SwitchBy { Menu, QuickKey, QuickItem };

TEST(DisplaySwitch, keysWorkAtOnceAfterEveryKindOfSwitchAlsoWhenAButtonHadTheFocus) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  rig.window().show();
  rig.window().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.window()));
  for (SwitchBy by : {SwitchBy::Menu, SwitchBy::QuickKey, SwitchBy::QuickItem}) {
    SCOPED_TRACE(static_cast<int>(by));
    // Every round ends on Main, so it has to come back here first for the Peak button that takes
    // the focus.
    rig.shell().dispatchMenuCommand(id::kQuickSpk);
    QAbstractButton* peak = test::shownButton(rig.surface(), "Peak");
    ASSERT_NE(peak, nullptr);
    QTest::mouseClick(peak, Qt::LeftButton);
    peak->setFocus();  // what the click gives a radio button on a desktop
    ASSERT_EQ(QApplication::focusWidget(), peak);
    switch (by) {
      case SwitchBy::Menu:
        rig.shell().dispatchMenuCommand(id::kDiagnostic);
        break;
      case SwitchBy::QuickKey:
        typeKey(Qt::Key_5);  // forwarded by the button, which the switch then removes
        break;
      case SwitchBy::QuickItem:
        rig.shell().dispatchMenuCommand(id::kQuickDiag);
        break;
    }
    // Turns the event loop until the mode changes, so the test does not depend on the switch being
    // finished when the call returns.
    ASSERT_TRUE(test::pumpUntil(
        [&] { return rig.program().state.displayMode.load() == DisplayMode::Diagnostics; }));
    // Gives events still waiting after the switch time to run, so the next key meets the focus as
    // it settles.
    test::pumpFor(20);
    typeKey(Qt::Key_2);
    EXPECT_EQ(rig.program().state.displayMode.load(), DisplayMode::Trip);
    // A second key shows that the focus also outlasts a switch made by the key before it.
    typeKey(Qt::Key_1);
    EXPECT_EQ(rig.program().state.displayMode.load(), DisplayMode::Main);
  }
}

TEST(DisplaySwitch, choosingAPortWhilePlayingBackWaitsForTheStop) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  test::writeTextFile(rig.path("some.dat"), std::string(4709 * 3, '\0'));
  rig.dialogs.fileAnswers = {rig.path("some.dat")};
  rig.shell().dispatchMenuCommand(id::kPlayback);
  ASSERT_TRUE(rig.program().playback.playing());
  // Playback keeps the link closed, and this is the state that the port choice below must not
  // disturb.
  EXPECT_EQ(rig.program().comm.requestedState(), LinkState::Closed);

  // The new port goes into the settings and the file right away, while the requested link state
  // stays Closed.
  rig.shell().dispatchMenuCommand(commPortMenuId(5));
  EXPECT_EQ(rig.program().settings.port, "COM5");
  EXPECT_NE(rig.configText().find("[PORT] COM5\r\n"), std::string::npos);
  EXPECT_EQ(rig.program().comm.requestedState(), LinkState::Closed);

  rig.shell().dispatchMenuCommand(id::kStopPlayback);
  // The stop asks for the link again, now with the port chosen meanwhile. COM numbers start at 1
  // and ttyS numbers at 0, so COM5 becomes /dev/ttyS4.
  EXPECT_EQ(rig.program().comm.requestedState(), LinkState::Reopen);
  EXPECT_EQ(rig.program().comm.portPath(), "/dev/ttyS4");
}

}  // namespace
}  // namespace arv
