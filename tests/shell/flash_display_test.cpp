// The flash display without a link: its controls where the layout puts them, the choices read
// from and written to the settings, the file names with the action's one in black, the BIN and
// read-file dialogs with their refusals and the overwrite question, the missing-name messages,
// and the keys that move the focus among its controls.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QGroupBox>
#include <QTest>
#include <filesystem>

#include "desktop_rig.h"
#include "flash/flash_image.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::DesktopRig;

// Each test gets its own rig, built with the flash tools on and already standing in the flash
// display. Controls are found by the text they show, so a changed label makes the lookups here
// fail.
class FlashDisplay : public ::testing::Test {
 protected:
  // The rig is a member and is built before this body runs. The switch to a live display comes
  // first because the flash command is offered from the live displays.
  FlashDisplay() {
    rig_.shell().switchDisplay(id::kVantix);
    rig_.shell().dispatchMenuCommand(id::kFlash);
  }
  // Takes the first button whose text matches exactly and which has not itself been hidden.
  // isHidden() looks at the widget's own state, not its parents', so the lookup also works when
  // the window is not on screen. Gives null when nothing matches.
  QAbstractButton* button(const QString& text) {
    for (QAbstractButton* b : rig_.surface().findChildren<QAbstractButton*>()) {
      if (!b->isHidden() && b->text() == text) return b;
    }
    return nullptr;
  }
  QGroupBox* box(const QString& title) {
    for (QGroupBox* b : rig_.surface().findChildren<QGroupBox*>()) {
      if (!b->isHidden() && b->title() == title) return b;
    }
    return nullptr;
  }
  // The window's focus widget, which the offscreen window keeps without being made active.
  bool focused(const QString& text) {
    // Without the null check, a missing button would compare equal to a window that has no focus
    // widget, and the answer would be true.
    QAbstractButton* b = button(text);
    return b != nullptr && rig_.window().focusWidget() == b;
  }
  // The ASSERT leaves only this helper: when the button is missing the failure is recorded, but
  // the calling test goes on with its next line.
  void click(const QString& text) {
    QAbstractButton* b = button(text);
    ASSERT_NE(b, nullptr) << text.toStdString();
    QTest::mouseClick(b, Qt::LeftButton);
  }
  // Makes a full-size image of 0xFF bytes with a four-byte mark at offsets 2 to 5. With 'F' those
  // bytes read "ARVF", and the given character is the sixth byte of the file.
  void writeImage(const std::string& name, char sixth) {
    std::string bytes(kFlashImageSize, '\xFF');
    bytes.replace(2, 4, std::string("ARV") + sixth);
    test::writeTextFile(rig_.path(name), bytes);
  }

  DesktopRig rig_{std::nullopt, "", /*flashTools=*/true};
};

TEST_F(FlashDisplay, itsControlsStandWhereTheLayoutPutsThemWithTheSettingsChoices) {
  ASSERT_EQ(rig_.program().state.displayMode.load(), DisplayMode::Flash);
  struct Place {
    const char* text;
    QRect rect;
  };
  // For the bank digits only the two ends of the row are checked: 470 - 120 = 350 pixels apart.
  for (const Place& p :
       {Place{"0", {120, 80, 30, 20}}, Place{"7", {470, 80, 30, 20}},
        Place{"Program Bank", {120, 170, 130, 20}}, Place{"Read Bank", {120, 200, 130, 20}},
        Place{"Select BIN", {330, 242, 80, 30}}, Place{"Verify", {120, 334, 130, 20}},
        Place{"Set Bank Active", {120, 364, 130, 20}}, Place{"Close", {540, 500, 80, 30}},
        Place{"Apply", {640, 500, 80, 30}}}) {
    // Stops the test before the next line would use a null button.
    ASSERT_NE(button(p.text), nullptr) << p.text;
    EXPECT_EQ(button(p.text)->geometry(), p.rect) << p.text;
  }
  ASSERT_NE(box("Messages"), nullptr);
  EXPECT_EQ(box("Messages")->geometry(), QRect(330, 304, 394, 161));
  EXPECT_TRUE(button("0")->isChecked());
  EXPECT_TRUE(button("Program Bank")->isChecked());
  EXPECT_TRUE(button("Verify")->isChecked());
  EXPECT_TRUE(focused("0"));
  EXPECT_TRUE(test::showsText(rig_.image(), 312, 6, "ARV Flash Program", FontId::Title,
                              HorizontalAlign::Left));

  // The settings are read right after the clicks with no "Apply" between, so a choice has to be
  // stored as soon as it is made.
  click("5");
  click("Set Bank Active");
  EXPECT_EQ(rig_.program().settings.flshBank, 5);
  EXPECT_EQ(rig_.program().settings.flshSetBank, 0);
}

TEST_F(FlashDisplay, readBankDisablesVerifyAndTheProgramNameWhichTurnsGrey) {
  Settings& s = rig_.program().settings;
  // The names go straight into the settings without the file dialog, so both are there to be drawn
  // when the image is taken.
  s.flshBinFile = "Street.bin";
  s.readBinFile = "Saved.bin";
  click("Read Bank");
  EXPECT_EQ(s.flshAction, 2);
  EXPECT_FALSE(button("Verify")->isEnabled());
  EXPECT_FALSE(box("Program File Name")->isEnabled());
  EXPECT_TRUE(box("Read File Name")->isEnabled());
  // One image serves both name checks, so the grey and the black name must show at the same time.
  const QImage image = rig_.image();
  EXPECT_TRUE(test::showsText(image, 339, 157, "Street.bin", FontId::Fixed, HorizontalAlign::Left,
                              kFileNameGrey));
  EXPECT_TRUE(test::showsText(image, 339, 209, "Saved.bin", FontId::Fixed, HorizontalAlign::Left));
}

TEST_F(FlashDisplay, aBinThatIsNotFlashEditionIsRefusedAndThePreviousChoiceKept) {
  writeImage("classic.bin", '+');
  writeImage("flash.bin", 'F');
  writeImage("short.bin", 'F');
  // The mark at offsets 2 to 5 survives the cut to 100 bytes, so the length is the only reason
  // left to refuse this file.
  std::filesystem::resize_file(rig_.path("short.bin"), 100);
  RecordingDialogs& d = rig_.dialogs;
  // One answer is used up by each dialog: first the good file, then the three bad ones.
  // "missing.bin" is never written; the recorded dialog hands it over all the same, which leads to
  // the open error.
  d.fileAnswers = {rig_.path("flash.bin"), rig_.path("classic.bin"), rig_.path("short.bin"),
                   rig_.path("missing.bin")};
  click("Select BIN");
  ASSERT_EQ(d.fileRequests.size(), 1u);
  EXPECT_EQ(d.fileRequests[0].title, "Select BIN file to Flash to ARV");
  EXPECT_TRUE(d.fileRequests[0].mustExist);
  EXPECT_EQ(rig_.program().settings.flshBinFile, "flash.bin");
  // Each click brings one refusal, in the order of the answers: wrong mark, too short, cannot
  // open.
  for (int i = 0; i < 3; ++i) click("Select BIN");
  ASSERT_EQ(d.messages.size(), 3u);
  EXPECT_EQ(d.messages[0].text, "Not an ARV Flash BIN!");
  EXPECT_EQ(d.messages[0].caption, "Incorrect BIN File");
  EXPECT_EQ(d.messages[1].text, "BIN File Too Short");
  EXPECT_EQ(d.messages[1].caption, "Incorrect BIN File");
  EXPECT_EQ(d.messages[2].text, "Can not open BIN File");
  EXPECT_EQ(d.messages[2].caption, "File Open Error");
  // The full path and the bare file name are kept in separate settings; after three refusals the
  // path is still that of the first, good file.
  EXPECT_EQ(rig_.program().settings.flshBin, rig_.path("flash.bin"));
  EXPECT_TRUE(focused("Select BIN"));
}

TEST_F(FlashDisplay, anExistingReadFileIsOverwrittenOnlyAfterYes) {
  writeImage("old.bin", 'F');
  click("Read Bank");
  RecordingDialogs& d = rig_.dialogs;
  // No asks again; Cancel keeps the old choice.
  d.fileAnswers = {rig_.path("old.bin"), rig_.path("old.bin")};
  // The first "old.bin" meets No, which opens the file dialog a second time; the second meets
  // Cancel, which ends the selection. That makes two file requests and two questions from a single
  // click.
  d.messageAnswers = {MessageResult::No, MessageResult::Cancel};
  click("Select BIN");
  EXPECT_EQ(d.fileRequests.size(), 2u);
  EXPECT_EQ(d.fileRequests[0].title, "Select/Create File to Save ARV BIN to");
  EXPECT_EQ(d.fileRequests[0].defaultExtension, "bin");
  ASSERT_EQ(d.messages.size(), 2u);
  EXPECT_EQ(d.messages[0].text, "BIN File Exists, Overwrite?");
  EXPECT_EQ(d.messages[0].caption, "File Exists");
  EXPECT_EQ(d.messages[0].buttons, MessageButtons::YesNoCancel);
  EXPECT_EQ(rig_.program().settings.readBinPath, "");

  // The earlier answers are used up by now, so the ones added here are the next to be given.
  d.fileAnswers.push_back(rig_.path("old.bin"));
  d.messageAnswers.push_back(MessageResult::Yes);
  click("Select BIN");
  EXPECT_EQ(rig_.program().settings.readBin, rig_.path("old.bin"));
  EXPECT_EQ(rig_.program().settings.readBinFile, "old.bin");
}

TEST_F(FlashDisplay, applyWithoutAFileNameSaysSoAndRunsNothing) {
  rig_.program().settings.flshBin.clear();
  // An earlier run's lines go before the message, as at the start of every run.
  rig_.program().flashMessages.addMessage({255, 255, 0}, "TxSlInfo failed");
  click("Apply");
  // An empty list shows two things: the old line is gone, and the refusal went to a message box
  // instead of this list.
  EXPECT_TRUE(rig_.program().flashMessages.lines().empty());
  click("Read Bank");
  click("Apply");
  // The same button gives a different message for each action: the first click came under "Program
  // Bank", the second under "Read Bank".
  ASSERT_EQ(rig_.dialogs.messages.size(), 2u);
  EXPECT_EQ(rig_.dialogs.messages[0].text, "Need a Program Bank BIN Name");
  EXPECT_EQ(rig_.dialogs.messages[0].caption, "File Error");
  EXPECT_EQ(rig_.dialogs.messages[1].text, "Need a Read Bank BIN Name");
  EXPECT_FALSE(rig_.program().flashView->running());
}

// The enable states follow the stored action from the start, not only after a click.
TEST(FlashDisplayOpening, readBankStoredAtOpeningDisablesVerifyAndTheProgramName) {
  // This test builds its own rig because the stored action must be in the configuration before the
  // display opens; the fixture would already have opened it with the defaults.
  DesktopRig rig(test::configLines({{"[FLSHACTION]", "2"}, {"[FLSHVERIFY]", "1"}}), "",
                 /*flashTools=*/true);
  rig.shell().switchDisplay(id::kVantix);
  rig.shell().dispatchMenuCommand(id::kFlash);
  QAbstractButton* verify = test::shownButton(rig.surface(), "Verify");
  ASSERT_NE(verify, nullptr);
  EXPECT_TRUE(test::shownButton(rig.surface(), "Read Bank")->isChecked());
  EXPECT_FALSE(verify->isEnabled());
  for (QGroupBox* b : rig.surface().findChildren<QGroupBox*>()) {
    if (b->title() == "Program File Name") {
      EXPECT_FALSE(b->isEnabled());
    }
    if (b->title() == "Read File Name") {
      EXPECT_TRUE(b->isEnabled());
    }
  }
  // So "Verify" cannot be toggled in Read mode and its setting stays.
  QTest::mouseClick(verify, Qt::LeftButton);
  EXPECT_EQ(rig.program().settings.flshVerify, 1);
}

TEST_F(FlashDisplay, tabAndShiftTabMoveTheFocusAmongItsControls) {
  ASSERT_TRUE(focused("0"));
  QTest::keyClick(button("0"), Qt::Key_Tab);
  EXPECT_TRUE(focused("1"));
  // Shift goes down as a key event of its own and stays down until the release at the end, over
  // both backward steps.
  QTest::keyPress(button("1"), Qt::Key_Shift);
  QTest::keyClick(button("1"), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(focused("0"));
  // Going back from the first control wraps round to the last one, "Apply".
  QTest::keyClick(button("0"), Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_TRUE(focused("Apply"));
  QTest::keyRelease(button("Apply"), Qt::Key_Shift);
  // Typing a digit does not leave the display.
  QTest::keyClicks(button("Apply"), "1");
  // Elsewhere a typed digit switches the main display, as "4" in the bank-select window leads to
  // the knock display; here the mode must stay as it was.
  EXPECT_EQ(rig_.program().state.displayMode.load(), DisplayMode::Flash);
}

}  // namespace
}  // namespace arv
