// Recording a data log from the menu without a link: the file dialog, the log's head, the menu
// states, the Enter/Space/Tab keys with the panel's logging value, and the open failure.
#include <gtest/gtest.h>

#include <QTest>

#include "desktop_rig.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::configLines;
using test::DesktopRig;

// Records a data log through the menu commands and checks what follows from it in the menu, the
// painted logging value, the configuration file and the log itself. The fixture shows the main
// display first, because the logging value is read from its pixels, and startLog() answers the
// file dialog in advance. A derived fixture starts the program with the Enter pause switched on,
// so the same keys can be tried with and without it.
constexpr Rgb kAlertRedInk{210, 63, 10};

class DataLogMenu : public ::testing::Test {
 protected:
  // The text reaches DesktopRig as an optional that is set, so a configuration file is written for
  // every test here, unlike a first start without one.
  explicit DataLogMenu(const std::string& config = "") : rig_(config) {
    rig_.shell().switchDisplay(id::kVantix);
    rig_.window().activateWindow();
  }
  void startLog() {
    rig_.dialogs.fileAnswers = {rig_.path("trip")};  // typed without an extension
    rig_.shell().dispatchMenuCommand(id::kDataLog);
  }
  // Compares exact pixels, with the right edge at x 130 and the top at y 142. The spaces in the
  // text count as well, since they shift the letters and are painted opaque.
  bool showsLoggingValue(const char* text, Rgb colour = kTextBlack) {
    return test::showsText(rig_.image(), 130, 142, text, FontId::System, HorizontalAlign::Right,
                           colour);
  }
  DesktopRig rig_;
};

TEST_F(DataLogMenu, openingWritesTheHeadAndSwapsTheMenuItems) {
  // Set before the dialog opens, because the dialog should start in this folder.
  rig_.program().settings.dlogPath = rig_.path("");
  startLog();
  ASSERT_EQ(rig_.dialogs.fileRequests.size(), 1u);
  const FileDialogRequest& request = rig_.dialogs.fileRequests[0];
  EXPECT_EQ(request.title, "Select/Create File to Save Data Log to");
  ASSERT_EQ(request.filters.size(), 1u);
  EXPECT_EQ(request.filters[0].first, "DataLogs (*.dat)");
  EXPECT_EQ(request.filters[0].second, "*.dat");
  EXPECT_EQ(request.startFolder, rig_.path(""));
  EXPECT_FALSE(rig_.program().state.modalOpen.load());

  ASSERT_TRUE(rig_.program().recorder.logging());
  EXPECT_TRUE(rig_.grey(id::kDataLog));
  EXPECT_FALSE(rig_.grey(id::kCloseDataLog));
  EXPECT_TRUE(showsLoggingValue("  ON   "));
  // Read while the log is still open: the names are saved at the start of recording, DLOG with the
  // full path and ANALYSISNAME with the file name alone. Both carry the .dat that the typed name
  // lacked.
  const std::string config = rig_.configText();
  EXPECT_NE(config.find("[DLOG] " + rig_.path("trip.dat") + "\r\n"), std::string::npos);
  EXPECT_NE(config.find("[ANALYSISNAME] trip.dat\r\n"), std::string::npos);

  rig_.shell().dispatchMenuCommand(id::kCloseDataLog);
  EXPECT_FALSE(rig_.program().recorder.logging());
  EXPECT_FALSE(rig_.grey(id::kDataLog));
  EXPECT_TRUE(rig_.grey(id::kCloseDataLog));
  EXPECT_TRUE(showsLoggingValue(" OFF   "));
  const std::string log = test::readTextFile(rig_.path("trip.dat"));
  // rfind with start 0 can match only at the very beginning, so this checks that the log starts
  // with the time.
  EXPECT_EQ(log.rfind("TIME: ", 0), 0u);
  EXPECT_NE(log.find("[PORT] COM2\r\n"), std::string::npos);
}

TEST_F(DataLogMenu, aLogThatCannotBeOpenedLeavesTheMenuAlone) {
  // The folder does not exist, so the file cannot be created in it.
  rig_.dialogs.fileAnswers = {rig_.path("no-such-folder/x.dat")};
  rig_.shell().dispatchMenuCommand(id::kDataLog);
  ASSERT_EQ(rig_.dialogs.messages.size(), 1u);
  EXPECT_EQ(rig_.dialogs.messages[0].text, "Can not open Data Logging File");
  EXPECT_EQ(rig_.dialogs.messages[0].caption, "File Open Error");
  EXPECT_EQ(rig_.dialogs.messages[0].icon, MessageIcon::Information);
  EXPECT_FALSE(rig_.program().recorder.logging());
  EXPECT_FALSE(rig_.grey(id::kDataLog));
  EXPECT_TRUE(rig_.grey(id::kCloseDataLog));
}

class DataLogWithEnterPause : public DataLogMenu {
 protected:
  // The setting has to be in the file before the rig is built, since the rig starts the program in
  // its constructor.
  DataLogWithEnterPause() : DataLogMenu(configLines({{"[ENTERPAUSE]", "1"}})) {}
};

TEST_F(DataLogWithEnterPause, enterPausesAndSpaceOrTabResumes) {
  startLog();
  QTest::keyClick(&rig_.surface(), Qt::Key_Return);
  EXPECT_TRUE(rig_.program().recorder.paused());
  EXPECT_TRUE(showsLoggingValue("  Pause", kAlertRedInk));
  QTest::keyClick(&rig_.surface(), Qt::Key_Return);  // already paused: nothing more
  EXPECT_TRUE(rig_.program().recorder.paused());
  QTest::keyClick(&rig_.surface(), Qt::Key_Space);
  EXPECT_FALSE(rig_.program().recorder.paused());
  EXPECT_TRUE(showsLoggingValue("  ON   "));
  // Pauses a second time, so that Tab has a pause to end; Space ended the first one.
  QTest::keyClick(&rig_.surface(), Qt::Key_Return);
  QTest::keyClick(&rig_.surface(), Qt::Key_Tab);
  EXPECT_FALSE(rig_.program().recorder.paused());
  EXPECT_TRUE(showsLoggingValue("  ON   "));
}

TEST_F(DataLogMenu, enterDoesNotPauseWithoutTheEnterPauseSetting) {
  startLog();
  QTest::keyClick(&rig_.surface(), Qt::Key_Return);
  EXPECT_FALSE(rig_.program().recorder.paused());
  EXPECT_TRUE(showsLoggingValue("  ON   "));
}

}  // namespace
}  // namespace arv
