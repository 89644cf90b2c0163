// The user devices dialog on the offscreen platform: the fields' character filters with a beep
// per removed character, the checks on leaving a field with the focus put back, the save prompt,
// Apply and Delete, and the closing steps: the channel of a deleted device released, the file
// saved.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "desktop_rig.h"
#include "shell/menu_table.h"
#include "shell/qt_user_devices_dialog.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::configLines;
using test::DesktopRig;

// Each test opens the dialog over a rig without a screen, drives it with key and mouse events, and
// then compares three places that must agree: the controls, the settings in memory and the saved
// configuration text.
class UserDevicesDialog : public ::testing::Test {
 protected:
  // The configuration must be handed over here, because the rig is built from it before a test
  // body runs. Plain tests take the empty default; AssignedUserDevice passes its own lines.
  explicit UserDevicesDialog(const std::string& config = "") : rig_(config) {
    rig_.shell().switchDisplay(id::kVantix);
  }
  // The entry shown first is taken from current_, so a test that wants another entry sets it
  // before calling this. The wait matters for the focus checks: Qt reports hasFocus() as false for
  // a field in a window that is not active.
  QtUserDevicesDialog& open() {
    host_ = std::make_unique<ConfigDialogHost>(rig_.shell().configDialogHost());
    dialog_ = std::make_unique<QtUserDevicesDialog>(*host_, current_, &rig_.window());
    dialog_->show();
    dialog_->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
    return *dialog_;
  }
  // Looks a control up by its Qt object name. EXPECT stands here because ASSERT can be used only
  // in functions that return void; a name that is not found is reported with the failure.
  template <class W>
  W* control(const char* name) {
    W* widget = dialog_->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  QLineEdit* edit(const char* name) { return control<QLineEdit>(name); }
  // Types into the field, replacing its text, as the user would.
  void type(const char* name, const char* text) {
    QLineEdit* field = edit(name);
    field->setFocus(Qt::MouseFocusReason);
    field->selectAll();
    // The selected text is deleted by a key of its own, so that an empty text also works:
    // keyClicks would then send nothing and the old value would stay.
    QTest::keyClick(field, Qt::Key_Delete);
    QTest::keyClicks(field, QString::fromLatin1(text));
  }
  // Leaves the field for the name field, as a click there would; its check follows.
  void leave() {
    edit("name")->setFocus(Qt::MouseFocusReason);
    // Runs the events still queued by the change of focus, so that a test sees the field after its
    // correction and after the focus has been put back.
    QApplication::processEvents();
  }
  void click(const char* name) { QTest::mouseClick(control<QPushButton>(name), Qt::LeftButton); }
  void chooseEntry(int item) {
    QComboBox* list = control<QComboBox>("entries");
    // Setting the index in code does not emit activated(), which Qt keeps for a choice made by the
    // user, so the signal is emitted by hand.
    list->setCurrentIndex(item);
    Q_EMIT list->activated(item);
  }
  // A running total for the whole rig, so tests note it first and compare the difference.
  int beeps() const { return rig_.sound.count(); }
  Settings& settings() { return rig_.program().settings; }

  // Members are destroyed in reverse order: the dialog first, then the host it was built on, and
  // last the rig that owns its window. Keep the dialog below the other two.
  DesktopRig rig_;
  int current_ = 0;
  std::unique_ptr<ConfigDialogHost> host_;
  std::unique_ptr<QtUserDevicesDialog> dialog_;
};

TEST_F(UserDevicesDialog, voltageAndOutputFieldsAreCorrectedWithABeepAndTheFocusBack) {
  open();
  EXPECT_EQ(dialog_->windowTitle(), "User Device");
  EXPECT_EQ(control<QComboBox>("entries")->count(), 16);
  EXPECT_EQ(edit("name")->text(), "Put New Device Name Here");
  // The label contains the entry's unit, which is NEW for an entry not yet in use; typing a unit
  // changes it.
  EXPECT_EQ(control<QLabel>("rowJ")->text(), "Volts for NEW of  ");
  EXPECT_FALSE(control<QPushButton>("apply")->isEnabled());

  const int before = beeps();
  // 7 lies above the 5 volt limit, so leaving the field replaces it with 5.000. The text comes
  // back selected, so that the next key typed replaces it.
  type("voltJ", "7");
  leave();
  EXPECT_EQ(beeps(), before + 1);
  EXPECT_EQ(edit("voltJ")->text(), "5.000");
  EXPECT_TRUE(edit("voltJ")->hasFocus());
  EXPECT_EQ(edit("voltJ")->selectedText(), "5.000");

  // An empty field counts as zero and is written out with three decimals.
  type("voltJ", "");
  leave();
  EXPECT_EQ(edit("voltJ")->text(), "0.000");
  // The unit values have a lopsided range, from -999.9999 to 9999.9999: 12345.6 is cut to the
  // upper end and -1234 below to the lower one.
  type("unitJ", "12345.6");
  leave();
  EXPECT_EQ(edit("unitJ")->text(), "9999.9999");
  type("unitK", "-1234");
  leave();
  EXPECT_EQ(edit("unitK")->text(), "-999.9999");
  type("places", "7");
  leave();
  EXPECT_EQ(edit("places")->text(), "4");

  const int quiet = beeps();
  type("voltK", "2.5");
  leave();
  EXPECT_EQ(edit("voltK")->text(), "2.5");  // no correction: kept as typed
  EXPECT_EQ(beeps(), quiet);
  EXPECT_FALSE(edit("voltK")->hasFocus());
}

TEST_F(UserDevicesDialog, charactersANumberFieldDoesNotTakeAreRemovedEachWithABeep) {
  open();
  const int before = beeps();
  // The second point is dropped while typing, without leaving the field, and the digits around it
  // stay: 1.2.3 becomes 1.23 with one beep.
  type("voltJ", "1.2.3");
  EXPECT_EQ(edit("voltJ")->text(), "1.23");
  EXPECT_EQ(beeps(), before + 1);
  // Two characters go here, the minus because it is not in front and the x because it is no digit.
  // With the earlier point that makes three beeps.
  type("unitJ", "5-x");
  EXPECT_EQ(edit("unitJ")->text(), "5");
  EXPECT_EQ(beeps(), before + 3);
  type("places", "a2");
  EXPECT_EQ(edit("places")->text(), "2");
  EXPECT_EQ(beeps(), before + 4);
}

TEST_F(UserDevicesDialog, applyMakesTheEntryInUseUnderItsNameAndClosingSavesIt) {
  current_ = 5;
  open();
  EXPECT_EQ(control<QComboBox>("entries")->currentIndex(), 5);
  type("name", "Boost sender");
  type("unit", "BAR");
  EXPECT_EQ(control<QLabel>("rowK")->text(), "Volts for BAR of  ");
  type("voltJ", "0.5");
  type("voltK", "4.5");
  type("unitK", "3");
  // Going back to voltJ takes the focus off unitK, so the last typed field has been left before
  // Apply is clicked.
  type("voltJ", "0.5");
  ASSERT_TRUE(control<QPushButton>("apply")->isEnabled());
  click("apply");
  const UserDevice& d = settings().userDevices[5];
  EXPECT_EQ(d.active, 1);
  EXPECT_EQ(d.name, "Boost sender");
  EXPECT_EQ(d.unit, "BAR");
  // Volts are stored as whole thousandths, so 0.5 becomes 500 and 4.5 becomes 4500. Unit values
  // are stored in ten-thousandths, so 3 becomes 30000.
  EXPECT_EQ(d.voltJ, 500);
  EXPECT_EQ(d.voltK, 4500);
  EXPECT_EQ(d.unitK, 30000);
  EXPECT_EQ(control<QComboBox>("entries")->itemText(5), "Boost sender");
  EXPECT_FALSE(control<QPushButton>("apply")->isEnabled());
  click("close");
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(current_, 5);
  const std::string saved = rig_.configText();
  EXPECT_NE(saved.find("[UD5ACTIVE] 1\r\n"), std::string::npos);
  EXPECT_NE(saved.find("[UD5NAME] Boost sender\r\n"), std::string::npos);
  EXPECT_NE(saved.find("[UD5VOLTK] 4500\r\n"), std::string::npos);
  // The device can now be chosen for a channel.
  EXPECT_EQ(rig_.program().devices.count, 1 + 15 + 6 + 1);
  EXPECT_TRUE(rig_.program().state.settingsChanged.load());
}

TEST_F(UserDevicesDialog, choosingAnotherEntryAfterAnEditAsksAndNoDiscardsTheEdit) {
  open();
  type("name", "Oil temp");
  // The answers are used in order: No for the first change of entry, Yes for the second.
  rig_.dialogs.messageAnswers = {MessageResult::No, MessageResult::Yes};
  chooseEntry(2);
  ASSERT_EQ(rig_.dialogs.messages.size(), 1u);
  EXPECT_EQ(rig_.dialogs.messages[0].text,
            "This device entry has been modified.\n\nDo you want to save the changes?");
  EXPECT_EQ(rig_.dialogs.messages[0].caption, "Warning!");
  EXPECT_EQ(rig_.dialogs.messages[0].buttons, MessageButtons::YesNo);
  // After No the typed name is gone and entry 0 is still unused, yet the dialog has moved on to
  // entry 2.
  EXPECT_EQ(settings().userDevices[0].active, 0);
  EXPECT_EQ(dialog_->current(), 2);
  EXPECT_FALSE(control<QPushButton>("apply")->isEnabled());

  type("name", "Fuel level");
  chooseEntry(3);  // Yes: stored, the list left as it was
  EXPECT_EQ(settings().userDevices[2].active, 1);
  EXPECT_EQ(settings().userDevices[2].name, "Fuel level");
  EXPECT_EQ(control<QComboBox>("entries")->itemText(2), "-Available Device Entry-");
  chooseEntry(4);  // nothing edited: no prompt
  // Still the two earlier prompts; the third choice added none.
  EXPECT_EQ(rig_.dialogs.messages.size(), 2u);
}

// Starts with user device 3 assigned to channel 2, which is also the preferred fuel pressure
// input. Both halves are in the configuration, so the link exists before the dialog opens.
class AssignedUserDevice : public UserDevicesDialog {
 protected:
  AssignedUserDevice()
      : UserDevicesDialog(configLines({{"[UD3ACTIVE]", "1"},
                                       {"[UD3NAME]", "EGT probe"},
                                       {"[UD3UNIT]", "DEGC"},
                                       {"[AD2TYPE]", "2"},
                                       {"[AD2INSTA]", "3"},
                                       {"[AD2INDEX]", "3"},
                                       {"[AD2NAME]", "EGT probe"},
                                       {"[AD2FILTER]", "60"},
                                       {"[AD2FPPREF]", "1"}})) {}
};

TEST_F(AssignedUserDevice, deletingTheDeviceOfAChannelReleasesTheChannelOnClose) {
  // Makes sure the channel really was in use at the start; otherwise the -1 expected after closing
  // would prove nothing.
  ASSERT_EQ(rig_.program().channels.preferredFuelPressureChannel, 2);
  current_ = 3;
  open();
  EXPECT_EQ(edit("name")->text(), "EGT probe");
  // Delete empties the entry and its line in the list at once, while the channel is released in
  // the closing step.
  click("delete");
  EXPECT_EQ(edit("name")->text(), "Put New Device Name Here");
  EXPECT_EQ(control<QComboBox>("entries")->itemText(3), "-Available Device Entry-");
  // Until the dialog closes the channel keeps its device.
  EXPECT_EQ(settings().adChannels[2].type, kDeviceTypeUser);
  click("close");
  const AdcChannelConfig& channel = settings().adChannels[2];
  EXPECT_EQ(channel.type, kDeviceTypeNone);
  EXPECT_EQ(channel.name, "None");
  // The preference goes from 1 to 0 and the filter from 60 back to 100, so nothing of the deleted
  // device's setup is left on the channel.
  EXPECT_EQ(channel.fpPref, 0);
  EXPECT_EQ(channel.filter, 100);
  EXPECT_EQ(rig_.program().channels.preferredFuelPressureChannel, -1);
  EXPECT_FALSE(rig_.program().channels.channels[2].active);
  const std::string saved = rig_.configText();
  EXPECT_NE(saved.find("[AD2TYPE] -1\r\n"), std::string::npos);
  EXPECT_NE(saved.find("[UD3ACTIVE] 0\r\n"), std::string::npos);
}

TEST_F(UserDevicesDialog, closingWithAPendingEditAsksAndTheMenuItemOpensTheDialog) {
  EXPECT_FALSE(rig_.grey(id::kUserDevices));
  bool modal = false;
  // The menu command does not return until the dialog is closed, so the typing and the click are
  // queued beforehand and run in the dialog's own event loop. If no such dialog is found, modal
  // stays false and the test fails.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<QtUserDevicesDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    modal = rig_.program().state.modalOpen.load();
    auto* name = dialog->findChild<QLineEdit*>("name");
    name->selectAll();
    QTest::keyClicks(name, "Wastegate");
    // Close meets an edit that was not applied, which brings up the prompt; the Yes set below
    // stores the name in entry 0.
    QTest::mouseClick(dialog->findChild<QPushButton*>("close"), Qt::LeftButton);
  });
  rig_.dialogs.messageAnswers = {MessageResult::Yes};
  ASSERT_TRUE(rig_.shell().dispatchMenuCommand(id::kUserDevices));
  EXPECT_TRUE(modal);
  EXPECT_FALSE(rig_.program().state.modalOpen.load());
  ASSERT_EQ(rig_.dialogs.messages.size(), 1u);
  EXPECT_EQ(settings().userDevices[0].name, "Wastegate");
  EXPECT_NE(rig_.configText().find("[UD0NAME] Wastegate\r\n"), std::string::npos);
}

}  // namespace
}  // namespace arv
