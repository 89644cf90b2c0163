// The preferences dialog on the offscreen platform: its pages filled from the settings, the
// reactions of the controls, and what OK, Apply, Cancel and a tab change store, in memory and in
// the saved file; the menu item opens it with ModalOpen set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

#include "desktop_rig.h"
#include "platform/qt/qt_text.h"
#include "shell/menu_table.h"
#include "shell/qt_preferences_dialog.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::configLines;
using test::DesktopRig;

class PreferencesDialog : public ::testing::Test {
 protected:
  // The configuration text has to reach the rig when it is built, so the fixtures below hand
  // theirs up through this constructor instead of changing settings later.
  explicit PreferencesDialog(const std::string& config = "") : rig_(config) {
    rig_.shell().switchDisplay(id::kVantix);
  }
  // The dialog is shown without a modal loop, so the call returns and the test works the controls
  // directly. A second call builds a new dialog from the settings of that moment, which lets a
  // test check how stored values come back.
  QtPreferencesDialog& open() {
    host_ = std::make_unique<ConfigDialogHost>(rig_.shell().configDialogHost());
    dialog_ = std::make_unique<QtPreferencesDialog>(*host_, &rig_.window());
    dialog_->show();
    return *dialog_;
  }
  template <class W>
  W* control(const char* name) {
    // The search covers only what page() returns, so a test must switch to the ADC tab before it
    // asks for that page's controls.
    W* widget = dialog_->page()->findChild<W*>(QString::fromLatin1(name));
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }
  void type(const char* name, const char* text) {
    QLineEdit* edit = control<QLineEdit>(name);
    // With the old text selected, the first key replaces it. Real key events are used because
    // QLineEdit does not report a text set by code as an edit by the user.
    edit->selectAll();
    QTest::keyClicks(edit, QString::fromLatin1(text));
  }
  void click(QAbstractButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
  void choose(const char* name, int index) {
    QComboBox* list = control<QComboBox>(name);
    list->setCurrentIndex(index);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so it
    // is emitted here by hand to make the dialog react.
    Q_EMIT list->activated(index);
  }
  void switchTab(int index) { dialog_->tabs()->setCurrentIndex(index); }
  Settings& settings() { return rig_.program().settings; }
  bool saved(const std::string& line) {
    // The line end is part of the search, so a value matches only in full: "[MPHRANGE] 13" is not
    // found in a file that has 130.
    return rig_.configText().find(line + "\r\n") != std::string::npos;
  }

  // Members are destroyed in reverse order, and this order matters: the dialog goes first, then
  // the host it was built on, then the rig. The dialog is also a child of the rig's window, which
  // would delete it a second time if the rig went before it.
  DesktopRig rig_;
  std::unique_ptr<ConfigDialogHost> host_;
  std::unique_ptr<QtPreferencesDialog> dialog_;
};

TEST_F(PreferencesDialog, gaugeRangesAreRoundedWhenOkStoresAndSavesThem) {
  open();
  EXPECT_EQ(dialog_->windowTitle(), "Preferences");
  EXPECT_EQ(dialog_->tabs()->tabText(0), "General Setup");
  EXPECT_EQ(dialog_->tabs()->tabText(1), "ADC Channels");
  EXPECT_FALSE(dialog_->applyButton()->isEnabled());
  type("maxSpeed", "125");
  EXPECT_TRUE(dialog_->applyButton()->isEnabled());
  type("maxRpm", "7499");
  type("redline", "9000");
  click(dialog_->findChild<QPushButton*>("ok"));
  EXPECT_FALSE(dialog_->isVisible());
  // 125 is rounded up to 130 and 7499 down to 7000, while a redline of 9000 is brought down to
  // 8000.
  EXPECT_EQ(settings().mphRange, 130);
  EXPECT_EQ(settings().rpmRange, 7000);
  EXPECT_EQ(settings().rdln, 8000);
  EXPECT_TRUE(saved("[MPHRANGE] 130"));
  EXPECT_TRUE(saved("[RPMRANGE] 7000"));
  // The display thread's copy follows (handed over at once while the thread is not running).
  EXPECT_EQ(rig_.program().frameSettings.mphRange, 130);
}

class FahrenheitPreferences : public PreferencesDialog {
 protected:
  // Scale 0 is Fahrenheit, and the two limits are stored in that scale: 176 F is exactly 80 C. The
  // speed unit is only there for the test of the kph and mph buttons.
  FahrenheitPreferences()
      : PreferencesDialog(configLines({{"[TEMPERSCALE]", "0"},
                                       {"[LRNLWR]", "176"},
                                       {"[LRNUPR]", "200"},
                                       {"[KPHORMPH]", "1"}})) {}
};

TEST_F(FahrenheitPreferences, switchingToCelsiusConvertsTheCtsFieldsAndTheirUnits) {
  open();
  // The literal is split because F is a hexadecimal digit and would otherwise be read as part of
  // the \xB0 escape. The same holds for the C below.
  EXPECT_EQ(control<QLabel>("minUnit")->text(), ansiToQString("\xB0"
                                                              "F"));
  EXPECT_EQ(control<QLineEdit>("maxCts")->text(), "200");
  type("maxCts", "230");
  click(control<QRadioButton>("celsius"));
  // (176 - 32) * 5 / 9 is 80, and the 230 just typed gives 110. The conversion takes what stands
  // in the field, not the stored 200.
  EXPECT_EQ(control<QLineEdit>("minCts")->text(), "80");
  EXPECT_EQ(control<QLineEdit>("maxCts")->text(), "110");
  EXPECT_EQ(control<QLabel>("maxUnit")->text(), ansiToQString("\xB0"
                                                              "C"));
  EXPECT_TRUE(dialog_->applyButton()->isEnabled());
  click(control<QRadioButton>("fahrenheit"));
  EXPECT_EQ(control<QLineEdit>("minCts")->text(), "176");
  // Apply stores and saves as OK does but leaves the dialog open, and turns itself off until the
  // next change.
  click(dialog_->applyButton());
  EXPECT_FALSE(dialog_->applyButton()->isEnabled());
  EXPECT_EQ(settings().temperScale, 0);
  EXPECT_TRUE(saved("[LRNLWR] 176"));
}

class CelsiusPreferences : public PreferencesDialog {
 protected:
  CelsiusPreferences()
      : PreferencesDialog(
            configLines({{"[TEMPERSCALE]", "1"}, {"[LRNLWR]", "24"}, {"[LRNUPR]", "110"}})) {}
};

// A temperature valid in one scale stays valid in the other, and switching back shows the value
// the user had, not one rounded twice.
TEST_F(CelsiusPreferences, temperaturesKeepTheirValueAcrossScalesAndOk) {
  open();
  click(control<QRadioButton>("fahrenheit"));
  // 24 C is 75.2 F and is shown as 75; 110 C is exactly 230 F.
  EXPECT_EQ(control<QLineEdit>("minCts")->text(), "75");
  EXPECT_EQ(control<QLineEdit>("maxCts")->text(), "230");
  // 76 F shows as 24 in Celsius, and converting that 24 back would give 75. The 76 expected after
  // the two clicks therefore proves that the exact value is kept behind the rounded text.
  type("minCts", "76");  // 24.4 C
  click(control<QRadioButton>("celsius"));
  click(control<QRadioButton>("fahrenheit"));
  EXPECT_EQ(control<QLineEdit>("minCts")->text(), "76");
  EXPECT_EQ(control<QLineEdit>("maxCts")->text(), "230");
  click(dialog_->findChild<QPushButton*>("ok"));
  EXPECT_EQ(settings().temperScale, 0);
  // The limit is stored in the scale chosen on the page, so it is 230 together with scale 0 and
  // not the 110 it was loaded as.
  EXPECT_EQ(settings().lrnUpr, 230);
  EXPECT_TRUE(saved("[LRNUPR] 230"));

  open();
  EXPECT_EQ(control<QLineEdit>("maxCts")->text(), "230");
  click(control<QRadioButton>("celsius"));
  EXPECT_EQ(control<QLineEdit>("maxCts")->text(), "110");
}

TEST_F(FahrenheitPreferences, clickingTheStoredSpeedUnitLeavesApplyOff) {
  open();
  click(control<QRadioButton>("kph"));  // [KPHORMPH] is 1 already
  // Apply depends on whether the choice differs from the stored one, not on whether a button was
  // clicked.
  EXPECT_FALSE(dialog_->applyButton()->isEnabled());
  click(control<QRadioButton>("mph"));
  EXPECT_TRUE(dialog_->applyButton()->isEnabled());
}

TEST_F(PreferencesDialog, aTabChangeAppliesWithoutSavingAndCancelKeepsThatChange) {
  open();
  type("smoothing", "9");
  // Leaving a page applies it in memory only. The new smoothing is in the settings at once, but it
  // is not in the saved file, even after the cancel.
  switchTab(1);
  EXPECT_EQ(dialog_->pageIndex(), 1);
  EXPECT_EQ(settings().smoothFac, 9);
  EXPECT_FALSE(dialog_->applyButton()->isEnabled());
  choose("filter2", 3);  // on the ADC page, not applied by Cancel
  click(dialog_->findChild<QPushButton*>("cancel"));
  EXPECT_FALSE(dialog_->isVisible());
  EXPECT_EQ(settings().smoothFac, 9);
  // Entry 3 would have stored 70, so the 100 shows that the choice was dropped.
  EXPECT_EQ(settings().adChannels[2].filter, 100);
  EXPECT_FALSE(saved("[SMOOTHFAC] 9"));
  // An ADC page choice counts as a change of channels even when it was not applied.
  EXPECT_TRUE(rig_.program().state.settingsChanged.load());
}

class ChannelPreferences : public PreferencesDialog {
 protected:
  ChannelPreferences()
      : PreferencesDialog(configLines({{"[AD0TYPE]", "0"},
                                       {"[AD0INSTA]", "1"},
                                       {"[AD0INDEX]", "2"},
                                       {"[AD0NAME]", "DIY-WB Non-Linear"},
                                       {"[AD0WBPREF]", "1"},
                                       {"[AD5FILTER]", "70"}})) {}
};

TEST_F(ChannelPreferences, theAdcPageFindsTheStoredRowAndTheFilterEntry) {
  open();
  switchTab(1);
  EXPECT_EQ(control<QComboBox>("device0")->currentText(), "DIY-WB Non-Linear");
  EXPECT_EQ(control<QComboBox>("device1")->currentText(), "None");
  // The list shows the complement of the stored filter value: a stored 100 appears as 0 % and a
  // stored 70 as 30 %.
  EXPECT_EQ(control<QComboBox>("filter0")->currentText(), "     0 %    (fast)");
  EXPECT_EQ(control<QComboBox>("filter5")->currentText(), "    30 %");
  EXPECT_EQ(control<QComboBox>("device0")->count(), 1 + 15 + 6);
  EXPECT_TRUE(control<QPushButton>("wb0")->isChecked());
}

TEST_F(ChannelPreferences, choosingTt1OrDiyStoresThatRowThoughBothHaveCodeOne) {
  open();
  switchTab(1);
  // Channel 0 starts on the DIY row, so this also changes between the two rows that share a code.
  choose("device0", 1);  // TT-1
  choose("device3", 2);  // DIY
  choose("filter3", 3);
  click(dialog_->findChild<QPushButton*>("ok"));
  // The stored index is what tells the rows apart. With the code alone, which is 1 for both, a
  // reopened page could not know which of them to select.
  EXPECT_EQ(settings().adChannels[0].index, 1);
  EXPECT_EQ(settings().adChannels[3].index, 2);
  EXPECT_EQ(settings().adChannels[3].insta, 1);
  EXPECT_EQ(settings().adChannels[3].name, "DIY-WB Non-Linear");
  // Entry 3 is the 30 % line, stored as 100 - 30.
  EXPECT_EQ(settings().adChannels[3].filter, 70);
  EXPECT_TRUE(saved("[AD3INDEX] 2"));
  EXPECT_TRUE(saved("[AD3FILTER] 70"));

  open();
  switchTab(1);
  EXPECT_EQ(control<QComboBox>("device3")->currentText(), "DIY-WB Non-Linear");
  EXPECT_EQ(control<QComboBox>("device0")->currentText(), "TT-1 WB      (0V=10:1 - 5V=20:1)");
}

TEST_F(ChannelPreferences, eachPreferredColumnKeepsOneButtonAndClosingSetsUpTheChannels) {
  open();
  switchTab(1);
  choose("device4", 3);
  click(control<QPushButton>("wb4"));
  EXPECT_FALSE(control<QPushButton>("wb0")->isChecked());
  EXPECT_TRUE(control<QPushButton>("wb4")->isChecked());
  click(control<QPushButton>("fuel1"));
  click(control<QPushButton>("fuel6"));
  // Each column allows at most one checked button but also none, so a click on the checked one
  // must release it. An exclusive QButtonGroup would not permit that.
  click(control<QPushButton>("fuel6"));  // the checked one: none is left
  for (int n = 0; n < kAdcChannelCount; ++n) {
    const std::string suffix = std::to_string(n);
    EXPECT_FALSE(control<QPushButton>(("fuel" + suffix).c_str())->isChecked()) << n;
  }
  click(dialog_->findChild<QPushButton*>("ok"));
  EXPECT_EQ(settings().adChannels[0].wbPref, 0);
  EXPECT_EQ(settings().adChannels[4].wbPref, 1);
  // Closing the dialog works out the preferred channels from the stored flags: the wideband moves
  // from channel 0 to 4, and -1 stands for no preferred fuel pressure channel.
  EXPECT_EQ(rig_.program().channels.preferredWidebandChannel, 4);
  EXPECT_EQ(rig_.program().channels.preferredFuelPressureChannel, -1);
  EXPECT_TRUE(rig_.program().state.settingsChanged.load());
}

// A checked "::::" reads as held down at a glance: its face is clearly darker than a released
// one's, not a shade of it.
TEST_F(ChannelPreferences, aCheckedPreferredButtonIsClearlyDrawnDown) {
  open();
  switchTab(1);
  click(control<QPushButton>("wb4"));
  // Both states are asserted first, so that the colours below surely come from one checked and one
  // released button.
  ASSERT_TRUE(control<QPushButton>("wb4")->isChecked());
  ASSERT_FALSE(control<QPushButton>("wb5")->isChecked());
  // Left of the dots, inside the face.
  const QColor down = control<QPushButton>("wb4")->grab().toImage().pixelColor(5, 13);
  const QColor up = control<QPushButton>("wb5")->grab().toImage().pixelColor(5, 13);
  // QColor's lightness runs from 0 to 255, so the faces must differ by about a quarter of the
  // scale.
  EXPECT_GE(up.lightness() - down.lightness(), 64)
      << down.name().toStdString() << " vs " << up.name().toStdString();
}

// The control that has the focus when a page opens shows it, before any key is pressed.
TEST_F(PreferencesDialog, theFocusedControlShowsItsFocusFromTheStart) {
  open();
  dialog_->activateWindow();
  // A widget reports the focus only while its window is active, so the check has to wait for the
  // activation.
  ASSERT_TRUE(QTest::qWaitForWindowActive(dialog_.get()));
  QRadioButton* blm = control<QRadioButton>("blm");
  ASSERT_TRUE(blm->hasFocus());
  const QImage focused = blm->grab().toImage();
  control<QLineEdit>("minCts")->setFocus(Qt::MouseFocusReason);
  // Only the focus moved between the two pictures, so a difference must come from the way it is
  // drawn.
  EXPECT_NE(blm->grab().toImage(), focused);
}

// Ticks the warning's skip box (when asked) and presses its "OK"; notes that it was shown.
void answerWarning(bool skip, int& shown) {
  // This must be called before the click that opens the warning: that click does not return until
  // the warning is closed, and the timer fires inside the warning's own event loop. The counter is
  // captured by reference, so it has to live until the timer has run.
  QTimer::singleShot(0, [skip, &shown] {
    auto* warning = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    if (warning == nullptr) return;
    ++shown;
    EXPECT_EQ(warning->windowTitle(), "Warning!");
    if (skip) warning->findChild<QCheckBox*>("skipWarning")->setChecked(true);
    QTest::mouseClick(warning->findChild<QPushButton*>("ok"), Qt::LeftButton);
  });
}

TEST_F(PreferencesDialog, theAutoUpdateWarningIsNotShownAgainOnceSkipped) {
  open();
  QCheckBox* autoUpdate = control<QCheckBox>("autoUpdate");
  int shown = 0;
  answerWarning(false, shown);
  click(autoUpdate);
  EXPECT_EQ(shown, 1);
  // Answering without the skip box leaves the warning enabled for the next time.
  EXPECT_EQ(settings().autoVShow, 1);
  click(autoUpdate);  // unticked: no warning
  answerWarning(true, shown);
  click(autoUpdate);
  // The counter adds up over the whole test, so 2 means that the warning came once more.
  EXPECT_EQ(shown, 2);
  EXPECT_EQ(settings().autoVShow, 0);
  click(autoUpdate);
  answerWarning(false, shown);
  click(autoUpdate);
  test::pumpFor(30);  // the answer prepared above finds no warning
  EXPECT_EQ(shown, 2);
  click(dialog_->findChild<QPushButton*>("ok"));
  // The box was clicked five times, on, off, on, off and on, so it ends ticked.
  EXPECT_EQ(settings().autoVSave, 1);
  EXPECT_TRUE(saved("[AUTOVSHOW] 0"));
}

TEST_F(PreferencesDialog, theMenuItemOpensItModallyAndOkSavesThePlaybackRate) {
  EXPECT_FALSE(rig_.grey(id::kPreferences));
  bool modal = false;
  QString title;
  // The menu command does not return while the dialog is open, so the timer set beforehand reads
  // the flag, moves the trackbar and presses OK from inside the dialog's event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = dynamic_cast<QtPreferencesDialog*>(QApplication::activeModalWidget());
    if (dialog == nullptr) return;
    modal = rig_.program().state.modalOpen.load();
    title = dialog->windowTitle();
    auto* trackbar = dialog->page()->findChild<QSlider*>("trackbar");
    trackbar->setValue(80);
    QTest::mouseClick(dialog->findChild<QPushButton*>("ok"), Qt::LeftButton);
  });
  ASSERT_TRUE(rig_.shell().dispatchMenuCommand(id::kPreferences));
  EXPECT_TRUE(modal);
  EXPECT_EQ(title, "Preferences");
  // The flag was set while the dialog was up and must be cleared once it has closed.
  EXPECT_FALSE(rig_.program().state.modalOpen.load());
  // The trackbar is reversed as on the playback strip: position 80 is stored as a delay of 100 -
  // 80.
  EXPECT_EQ(settings().pbSpd, 20);
  EXPECT_TRUE(saved("[PBSPD] 20"));
}

}  // namespace
}  // namespace arv
