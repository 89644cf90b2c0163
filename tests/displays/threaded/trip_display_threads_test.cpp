// The trip display redrawn from a display thread while the user-interface thread repaints it and
// clicks "Clear Data".
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "displays/stats_modules.h"
#include "displays/trip/trip_display.h"
#include "displays/trip/trip_layout.h"
#include "support/dispatch_payloads.h"
#include "support/recording_canvas.h"

namespace arv {
namespace {

// A worker plays the display thread and pushes 400 frames through the trip module, whose callback
// redraws the display, while the test thread plays the user interface, repainting and clearing the
// same trip. The atomic flag ends the repaint loop, and the join comes before the final checks, so
// nothing else touches the trip or the canvas by then.
TEST(TripDisplayThreads, redrawsRepaintsAndClearsShareTheTripWithoutRaces) {
  test::RecordingSurface surface;
  Settings settings;
  settings.frameSkipCount = 0;
  ProgramState state;
  state.displayMode = DisplayMode::Trip;
  state.engineRunning = true;
  ChannelState channels;
  channels.preferredWidebandChannel = 0;
  PanelLogState log;
  StatusPanel panel(surface, settings, state, log);
  TripComputer trip(settings);
  TripModule module(trip, state, settings, channels);
  TripDisplay display(surface, trip, settings, channels, panel);
  module.setLiveRedraw([&display] { display.liveRedraw(); });

  std::atomic<bool> done{false};
  std::thread frames([&] {
    for (int n = 0; n < 400; ++n) {
      test::Payload p;
      p.running().cylinders(4).rpm(2000 + 25 * (n % 40)).injector(100).flowConstant(100);
      p.speedCount(n * 3).fuelCount(n).mapByte(n).set(13, n % 50 < 10 ? 0x80 : 0);
      // From frame 300 the sensor kind changes, so the move to another MAP bar also happens amid
      // the repaints.
      p.sensorBars(n < 300 ? 1 : 2);
      module.frame(p.data(), true);
    }
    done = true;
  });
  int clicks = 0;
  while (!done.load()) {
    surface.paintAfresh([&](Canvas& c) { display.paint(c); });
    if (++clicks % 5 == 0) display.onNotification({kClearDataButtonId, Notification::Clicked});
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  frames.join();

  // After the last frame a repaint shows what the trip now holds.
  surface.withCanvas([&](Canvas& c) { display.paint(c); });
  const TripShown shown = tripShown(trip);
  // The last frame has n = 399: 399 % 40 = 39, so 2000 + 25 * 39 = 2975 rpm, whenever the last
  // clear came. Its units digit, 5, is the picture looked for at x 266.
  ASSERT_EQ(shown.rpm, 2975);
  const Glyph& five = BigDigitGlyphs[5];
  for (int i = 0; i < five.lines; ++i) {
    const auto line = surface.canvas().textAt(266, 302 + i * kGlyphLinePitch);
    ASSERT_TRUE(line.has_value());
    EXPECT_EQ(line->text, five.line(i));
  }
}

}  // namespace
}  // namespace arv
