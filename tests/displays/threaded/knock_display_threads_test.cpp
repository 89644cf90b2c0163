// The spark knock display redrawn live by the display thread while the user-interface thread
// repaints it, switches its statistic and set, and clears the map.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "displays/knock/knock_display.h"
#include "displays/stats_modules.h"
#include "support/dispatch_payloads.h"
#include "support/recording_canvas.h"

namespace arv {
namespace {

// Works one knock map and its display from two threads: a feeder pushes frames through the module,
// whose live redraw callback draws the display, while the test's thread repaints it and sends it
// button notifications. Buttons are found by role and value in the layout table, with 0 returned
// when no entry matches. The feeder sets done after its last frame, and the closing check waits
// for the join.
int controlId(KnockControlRole role, int value) {
  for (const KnockControlLayout& spec : kKnockControls) {
    if (spec.role == role && spec.value == value) return spec.id;
  }
  return 0;
}

TEST(KnockDisplayThreads, liveRedrawsPaintsViewChangesAndClearsDoNotRace) {
  test::RecordingSurface surface;
  Settings settings;
  settings.frameSkipCount = 0;
  ProgramState state;
  state.displayMode = DisplayMode::Knock;
  state.engineRunning = true;
  PanelLogState log;
  StatusPanel panel(surface, settings, state, log);
  KnockMap map(state.knockTotal);
  KnockModule module(map, state, settings);
  KnockDisplay display(surface, map, state, panel);
  module.setLiveRedraw([&] { display.redrawLive(); });

  std::atomic<bool> done{false};
  std::thread frames([&] {
    for (int n = 0; n < 100; ++n) {
      test::Payload p;
      p.running().rpm(400 + 50 * n).mapByte(n % 256).sensorBars(2).boostByte(n % 2);
      p.rawMap(n % 256).retard(n % 60).knockCounter(63 * n);
      module.frame(p.data(), true);
    }
    done = true;
  });
  int n = 0;
  while (!done.load()) {
    surface.paintAfresh([&](Canvas& c) { display.paint(c); });
    // The view steps through 0 to 3 and the set alternates between 0 and 1, so pass n = 6 picks
    // view 2 and set 0. Passes 4, 9, 14 and so on also clear the map.
    display.onNotification({controlId(KnockControlRole::View, n % 4), Notification::Clicked});
    display.onNotification({controlId(KnockControlRole::Set, n % 2), Notification::Clicked});
    if (n % 5 == 4) display.onNotification({controlId(KnockControlRole::Clear, 0)});
    ++n;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  frames.join();
  // How many passes ran depends on timing, so the loop may stop on any view and set. Choosing 0
  // for both makes the title below predictable.
  display.onNotification({controlId(KnockControlRole::View, 0), Notification::Clicked});
  display.onNotification({controlId(KnockControlRole::Set, 0), Notification::Clicked});
  surface.withCanvas([&](Canvas& c) { display.paint(c); });
  const auto title = surface.canvas().textAt(270, 50);
  ASSERT_TRUE(title.has_value());
  EXPECT_EQ(title->text, "Average Spark Retard in Degrees");
}

}  // namespace
}  // namespace arv
