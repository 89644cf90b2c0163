// The main gauge display fed frames on one thread while another repaints it, as the display
// thread and the user-interface thread do.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "displays/main_gauges/gauge_palette.h"
#include "displays/main_gauges/main_gauge_display.h"
#include "support/dispatch_payloads.h"
#include "support/recording_canvas.h"

namespace arv {
namespace {

TEST(MainGaugesThreads, repaintsWhileFramesArriveLeaveTheLastFrameOnScreen) {
  Settings settings;
  settings.frameSkipCount = 0;
  ProgramState program;
  ChannelState channels;
  test::RecordingSurface surface;
  MainGaugeDisplay display(surface, settings, program, channels);

  std::atomic<bool> done{false};
  std::thread frames([&] {
    test::Payload p;
    for (int n = 0; n < 400; ++n) {
      p.set(73, n % 256).set(52, n % 120).set(13, (n % 2) ? 0x80 : 0).sensorBars(2 + n / 200);
      program.knockTotal = static_cast<uint16_t>(n);
      display.frame(p.data(), true);
    }
    p.set(73, 128).set(52, 60).set(13, 0x80);
    display.frame(p.data(), true);
    done = true;
  });
  auto repaint = [&] {
    surface.withCanvas([&](Canvas& c) {
      surface.canvas().clearRecords();  // only the pixels matter here
      display.paint(c);
    });
  };
  int paints = 0;
  while (!done || paints < 20) {
    repaint();
    ++paints;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  frames.join();

  repaint();
  EXPECT_EQ(surface.canvas().pixel(348 + 4, 340 + 84), kGaugeBlue);
  EXPECT_EQ(surface.canvas().pixel(348 + 4, 340 + 83), kGaugePanel);
  EXPECT_EQ(surface.canvas().pixel(448, 40), kGaugeYellow);
  EXPECT_EQ(surface.invalidations().size(), 2u);  // the first boost scale, then the 3-bar one
}

}  // namespace
}  // namespace arv
