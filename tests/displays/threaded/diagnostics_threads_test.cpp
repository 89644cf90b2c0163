// The diagnostics display fed by a display thread while the user-interface thread repaints it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "acquisition/data_frame.h"
#include "displays/diagnostics/diagnostics_display.h"
#include "support/recording_canvas.h"

namespace arv {
namespace {

// Feeds frames into the diagnostics display on one thread while the test's own thread keeps
// repainting it, so both reach the same surface and readings at once. The feeder sets done after
// its last frame, which ends the repaint loop. The screen is checked only after the join and one
// more paint, when nothing else can draw.
TEST(DiagnosticsThreads, framesAndRepaintsShareTheReadingsWithoutRaces) {
  test::RecordingSurface surface;
  Settings settings;
  ProgramState state;
  state.displayMode = DisplayMode::Diagnostics;
  ChannelState channels;
  PanelLogState log;
  StatusPanel panel(surface, settings, state, log);
  DiagnosticsDisplay display(surface, settings, state, channels, panel);

  std::atomic<bool> done{false};
  std::thread frames([&] {
    DataFrame payload{};
    for (int n = 0; n < 60; ++n) {
      payload[37] = static_cast<uint8_t>(n);
      payload[62] = static_cast<uint8_t>(n * 7);
      display.frame(payload.data(), n % 3 != 0);
    }
    payload[37] = 42;
    display.frame(payload.data(), false);
    done = true;
  });
  while (!done.load()) {
    surface.paintAfresh([&](Canvas& c) { display.paint(c); });
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  frames.join();
  surface.withCanvas([&](Canvas& c) { display.paint(c); });
  // The loop leaves byte 37 at 59, so a 42 here shows that the frame sent after the loop is the
  // one on screen.
  const auto cts = surface.canvas().textAt(670, 112);
  ASSERT_TRUE(cts.has_value());
  EXPECT_EQ(cts->text, "     42");
}

}  // namespace
}  // namespace arv
