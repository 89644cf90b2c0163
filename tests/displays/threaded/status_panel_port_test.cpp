// The status panel's port line drawn from the communication and display threads while the
// user-interface thread changes the port setting.
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>

#include "displays/panel_rig.h"
#include "displays/status_panel/status_panel.h"
#include "support/recording_canvas.h"

namespace arv {
namespace {

// The panel is built on this thread, the user-interface thread.
class StatusPanelThreadsTest : public ::testing::Test, protected test::PanelRig {};

TEST_F(StatusPanelThreadsTest, otherThreadsDrawThePortNameLastSeenOnTheUiThread) {
  settings.port = "/dev/ttyUSB0";
  panel.showPortState(false);  // the port step, on the UI thread
  std::thread comm([this] { panel.showPortState(true); });
  comm.join();
  // A device path shows by its last part; too long for the name's place, it keeps a blank after
  // "Port:" (five cells of the recording font's seven pixels after x 10).
  EXPECT_EQ(textAt(10 + 5 * 7 + 7 + 7 * 7, 120), "ttyUSB0");
  EXPECT_EQ(textAt(142, 120), "Open");
}

TEST_F(StatusPanelThreadsTest, portChangesOnTheUiThreadDoNotRaceTheDrawingThreads) {
  std::atomic<bool> stop{false};
  std::thread comm([&] {
    for (bool open = false; !stop.load(); open = !open) panel.showPortState(open);
  });
  std::thread display([&] {
    for (int step = 0; !stop.load(); step = (step + 1) % kSpinnerSpokes) {
      surface.withCanvas([&](Canvas& c) { panel.paintPanelValues(c); });
      panel.showSpinnerStep(step, (step + 1) % kSpinnerSpokes);
    }
  });
  for (int n = 1; n <= 300; ++n) {
    settings.port = "COM" + std::to_string(n % 40 + 1);
    panel.showPortState(false);
    surface.paintAfresh([&](Canvas& c) { panel.paintStatusPanel(c); });
  }
  stop = true;
  comm.join();
  display.join();
  surface.withCanvas([&](Canvas& c) { panel.paintPanelValues(c); });
  EXPECT_EQ(textAt(90, 120), settings.port);
}

}  // namespace
}  // namespace arv
