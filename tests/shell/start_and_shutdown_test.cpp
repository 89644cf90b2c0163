// The main window as start-up makes it (size, title, icon, place on the desktop, built-in port)
// and the ordered shutdown when it closes: positions and configuration saved, an open log
// closed, a VE learn run written to its new image, the link closed.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QMenuBar>
#include <QScreen>

#include "desktop_rig.h"
#include "support/ve_classic_image.h"
#include "velearn/ve_learn_run.h"

namespace arv {
namespace {

namespace id = menu_id;
using test::configLines;
using test::DesktopRig;

// The match may start anywhere in the text, so callers put the tag, the value and the line end
// into the part: without the "\r\n", "[XPOSHWND] 40" would also match a saved 400.
bool contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(StartUp, firstStartWithoutConfigurationIsCentredOnCom2) {
  DesktopRig rig;
  const QRect desktop = QGuiApplication::primaryScreen()->geometry();
  // Half of 800 by 600 is taken off the middle of the desktop: on a 1920 by 1080 screen the window
  // lands at (560, 240).
  EXPECT_EQ(rig.window().pos(), QPoint(desktop.width() / 2 - 400, desktop.height() / 2 - 300));
  EXPECT_EQ(rig.program().settings.port, "COM2");
  EXPECT_EQ(rig.program().state.displayMode.load(), DisplayMode::Main);
  // The loader creates the missing file; it stays empty until the first save.
  EXPECT_EQ(rig.configText(), "");
  EXPECT_TRUE(rig.dialogs.messages.empty());
}

TEST(StartUp, onlyTheLeftEdgeDecidesWhetherTheWindowIsCentred) {
  // A stored top of -1 is used as a coordinate as long as the left edge is given, so the window
  // goes to (100, -1) and not to the middle.
  DesktopRig rig(configLines({{"[XPOSHWND]", "100"}, {"[YPOSHWND]", "-1"}}));
  EXPECT_EQ(rig.window().pos(), QPoint(100, -1));
}

TEST(StartUp, windowIsAFixedClientAreaBelowTheMenuWithTitleAndIcon) {
  DesktopRig rig;
  MainWindow& window = rig.window();
  EXPECT_EQ(window.windowTitle(), "Vantix");
  EXPECT_FALSE(window.windowIcon().isNull());
  EXPECT_EQ(rig.surface().size(), QSize(800, 560));
  // QRect's bottom() is the last row inside the menu bar, so the surface has to start one row
  // further down.
  EXPECT_EQ(rig.surface().geometry().top(), window.menuBar()->geometry().bottom() + 1);
  // Equal minimum and maximum sizes are what keep the user from resizing the window.
  EXPECT_EQ(window.minimumSize(), window.maximumSize());
  EXPECT_FALSE(window.windowFlags() & Qt::WindowMaximizeButtonHint);
}

TEST(StartUp, selectingTheMainDisplayOpensTheConfiguredPortAndSavesTheConfiguration) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  EXPECT_EQ(rig.program().comm.requestedState(), LinkState::Reopen);
  // The configured name maps to a device numbered one lower: COM2 is ttyS1.
  EXPECT_EQ(rig.program().comm.portPath(), "/dev/ttyS1");
  EXPECT_TRUE(contains(rig.configText(), "[PORT] COM2\r\n"));
  EXPECT_TRUE(test::showsText(rig.image(), 224, 6, "Arvane Vantix Display", FontId::Title,
                              HorizontalAlign::Left));
  // The port line of the status panel: the name, and "Closed" until the link reports.
  EXPECT_TRUE(
      test::showsText(rig.image(), 142, 120, "Closed", FontId::System, HorizontalAlign::Right));
  EXPECT_FALSE(
      test::showsText(rig.image(), 142, 120, "Open", FontId::System, HorizontalAlign::Right));
}

TEST(Shutdown, closingSavesTheWindowPositionAndClosesTheLink) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  // Selecting the display has already saved the configuration once, so the move comes after it: 40
  // and 50 can reach the file only through the save on closing.
  rig.window().move(40, 50);
  rig.window().close();
  const std::string saved = rig.configText();
  EXPECT_TRUE(contains(saved, "[XPOSHWND] 40\r\n")) << saved;
  EXPECT_TRUE(contains(saved, "[YPOSHWND] 50\r\n"));
  EXPECT_EQ(rig.program().comm.requestedState(), LinkState::Closed);
  EXPECT_EQ(rig.program().comm.portPath(), "");
}

TEST(Shutdown, exitCommandClosesTheWindowThroughTheShutdown) {
  DesktopRig rig;
  rig.window().move(33, 44);
  EXPECT_TRUE(rig.shell().dispatchMenuCommand(id::kExit));
  EXPECT_FALSE(rig.window().isVisible());
  // No display was selected here, so this position shows that the exit command takes the same
  // saving path as closing the window.
  EXPECT_TRUE(contains(rig.configText(), "[XPOSHWND] 33\r\n"));
}

TEST(Shutdown, aMinimizedWindowKeepsThePositionSavedBefore) {
  DesktopRig rig(configLines({{"[XPOSHWND]", "120"}, {"[YPOSHWND]", "80"}}));
  rig.window().showMinimized();
  // The move comes after minimizing, so a shutdown that stored the current position would write
  // 300 over both configured values.
  rig.window().move(300, 300);
  rig.window().close();
  const std::string saved = rig.configText();
  EXPECT_TRUE(contains(saved, "[XPOSHWND] 120\r\n")) << saved;
  EXPECT_TRUE(contains(saved, "[YPOSHWND] 80\r\n"));
}

TEST(Shutdown, anOpenDataLogIsClosedWithItsHead) {
  DesktopRig rig;
  rig.shell().switchDisplay(id::kVantix);
  // The answer for the file dialog has to be queued before the command that asks for it.
  rig.dialogs.fileAnswers = {rig.path("run.dat")};
  rig.shell().dispatchMenuCommand(id::kDataLog);
  ASSERT_TRUE(rig.program().recorder.logging());
  rig.window().close();
  EXPECT_FALSE(rig.program().recorder.logging());
  const std::string log = test::readTextFile(rig.path("run.dat"));
  // Searching backwards from position 0 can match only at the very start, so this checks that the
  // log begins with the time line.
  EXPECT_EQ(log.rfind("TIME: ", 0), 0u);
  EXPECT_TRUE(contains(log, "[PORT] COM2\r\n"));
}

TEST(Shutdown, aRunningVeLearnIsWrittenToItsNewImage) {
  DesktopRig rig;
  const std::string source = rig.path("source.bin");
  const std::string fresh = rig.path("learned.bin");
  test::writeByteFile(source, test::classicImage(1, false, test::risingVe));
  Program& p = rig.program();
  // The run is started directly on the program's learn state with no display selected, so closing
  // the window is all that ends it and writes the image.
  ASSERT_EQ(beginVeLearnRun(p.veLearn, {source, fresh, 1, 0, 0}, {}).status, 0);
  ASSERT_TRUE(p.veLearn.veLearnRunning.load());
  rig.window().close();
  EXPECT_FALSE(p.veLearn.veLearnRunning.load());
  const std::vector<uint8_t> written = test::readByteFile(fresh);
  // The size is asserted first because the signature check below reads bytes 2 to 5, which would
  // lie past the end of a missing or empty file.
  ASSERT_EQ(written.size(), 16384u);
  EXPECT_EQ(std::string(written.begin() + 2, written.begin() + 6), "ARV+");
  EXPECT_TRUE(rig.dialogs.messages.empty());  // the exit write reports nothing
}

}  // namespace
}  // namespace arv
