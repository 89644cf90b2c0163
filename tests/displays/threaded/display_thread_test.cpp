// The display thread running for real: live frames written into the ring by another thread,
// the suspend flag, and a log played back to its end, with the UI thread reading the shared
// state meanwhile.
#include "displays/display_thread.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

#include "../dispatch_fixture.h"
#include "displays/stats_modules.h"
#include "stats/knock_table.h"
#include "support/wait_until.h"

namespace arv {
namespace {

using test::Payload;

bool waitFor(const std::function<bool()>& condition) { return test::waitUntil(condition, 10000); }

bool hasRuntime(const test::CallLog& log, int runtime) {
  for (int r : log.runtimes()) {
    if (r == runtime) return true;
  }
  return false;
}

class DisplayThreadTest : public ::testing::Test {
 protected:
  test::DispatchRig rig_{systemClock()};
  DisplayThread thread_{rig_.dispatch, rig_.source, rig_.state, systemClock(), &rig_.playback, {}};
};

TEST_F(DisplayThreadTest, liveFramesFromAnotherThreadReachTheModules) {
  thread_.start();
  std::thread writer([this] {
    for (int i = 1; i <= 40; ++i) {
      test::pushFrame(rig_.ring, Payload().running().runtime(i));
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  writer.join();
  // The last frame stays in the ring: fewer than 361 bytes wait behind it.
  EXPECT_TRUE(waitFor([this] { return hasRuntime(rig_.log, 39); }));
  EXPECT_TRUE(rig_.state.engineRunning.load());
  thread_.stop();
  EXPECT_FALSE(hasRuntime(rig_.log, 40));
  EXPECT_EQ(rig_.ring.count(), kFrameSize);
}

// The reader looks at the ring, then waits: a signal given in between is not lost, and one from
// the writer's thread ends a wait that would otherwise last a minute.
TEST(ArrivalSignalTest, aSignalAfterTheLookEndsTheWaitFromAnotherThread) {
  ArrivalSignal arrivals;
  const uint64_t before = arrivals.count();
  arrivals.notify();
  arrivals.waitFor(before, 60000);  // returns at once: the signal came after the count was taken
  const uint64_t seen = arrivals.count();
  EXPECT_EQ(seen, before + 1);
  std::thread writer([&] { arrivals.notify(); });
  arrivals.waitFor(seen, 60000);
  writer.join();
  EXPECT_EQ(arrivals.count(), seen + 1);
}

TEST_F(DisplayThreadTest, withTheArrivalSignalFramesAreDispatchedAsTheyArriveAndStopIsPrompt) {
  ArrivalSignal arrivals;
  DisplayThread thread(rig_.dispatch, rig_.source, rig_.state, systemClock(), &rig_.playback, {},
                       &arrivals);
  thread.start();
  std::thread writer([&] {
    for (int i = 1; i <= 20; ++i) {
      test::pushFrame(rig_.ring, Payload().running().runtime(i));
      arrivals.notify();
      std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  });
  writer.join();
  EXPECT_TRUE(waitFor([this] { return hasRuntime(rig_.log, 19); }));
  thread.stop();
  EXPECT_FALSE(hasRuntime(rig_.log, 20));
}

// Held, the thread is parked between frames: it reads nothing, though it still serves requests,
// which shows it went round its loop with the frames waiting.
TEST_F(DisplayThreadTest, aHeldThreadLeavesTheRingAloneAndReadsAgainOnceReleased) {
  thread_.start();
  ASSERT_EQ(thread_.requests().hold(), RequestResult::Done);
  for (int i = 1; i <= 3; ++i) test::pushFrame(rig_.ring, Payload().runtime(i));
  std::thread::id servedOn;
  ASSERT_EQ(thread_.requests().run([&] { servedOn = std::this_thread::get_id(); }),
            RequestResult::Done);
  EXPECT_NE(servedOn, std::this_thread::get_id());
  EXPECT_EQ(rig_.log.size(), 0u);
  EXPECT_EQ(rig_.ring.count(), 3 * kFrameSize);
  thread_.requests().release();
  EXPECT_TRUE(waitFor([this] { return hasRuntime(rig_.log, 2); }));
  thread_.stop();
}

TEST_F(DisplayThreadTest, playbackRunsToTheEndWhileTheUiReadsTheStatistics) {
  KnockMap map(rig_.state.knockTotal);
  TripComputer trip(rig_.settings);
  KnockModule knock(map, rig_.state, rig_.settings);
  TripModule tripModule(trip, rig_.state, rig_.settings, rig_.channels);
  rig_.dispatch.setModule(ModuleSlot::Knock, &knock);
  rig_.dispatch.setModule(ModuleSlot::Trip, &tripModule);
  DispatchHooks hooks;
  hooks.tripRunReset = [&] { tripModule.resetRun(); };
  rig_.dispatch.setHooks(std::move(hooks));
  rig_.state.displayMode.store(DisplayMode::Knock);

  std::vector<Payload> frames;
  for (int i = 1; i <= 400; ++i) {
    frames.push_back(Payload().running().runtime(i).rpm(3200).mapByte(224).knockCounter(63 * i));
  }
  test::LogFile file(test::logBytes(frames));
  rig_.settings.pbSpd = 0;
  ASSERT_TRUE(rig_.playback.start(file.path(), rig_.settings).ok());
  thread_.start();
  int reads = 0;
  while (!rig_.playback.ended() && reads < 100000) {
    const KnockMapTexts texts = knockMapTexts(map);  // the UI thread painting
    EXPECT_EQ(texts.rows.size(), 21u);
    (void)tripShown(trip);
    ++reads;
  }
  EXPECT_TRUE(waitFor([this] { return rig_.playback.ended(); }));
  rig_.playback.stop();  // back to live, so the reader leaves the ended file
  thread_.stop();
  // The 35th frame sets the latch and is the first to count.
  EXPECT_EQ(rig_.state.knockTotal.load(), 400 - 34);
  EXPECT_EQ(map.standard.counts.cell[13][10], kKnockCellLimit);
}

}  // namespace
}  // namespace arv
