// One pass of the display thread's loop at a time: pacing by source mode, the suspend flag,
// playback pause, delay and back-up, the live threshold and the periodic flush request.
#include <gtest/gtest.h>

#include "dispatch_fixture.h"
#include "displays/display_thread.h"

namespace arv {
namespace {

using test::Payload;

class DisplayLoopTest : public ::testing::Test {
 protected:
  // A log of engine-running frames whose RUNTIME counts 1, 2, 3, ...
  static std::vector<uint8_t> numberedLog(int frames) {
    std::vector<Payload> payloads;
    for (int i = 1; i <= frames; ++i) payloads.push_back(Payload().running().runtime(i));
    return test::logBytes(payloads);
  }
  void play(const test::LogFile& file, int delay) {
    rig_.settings.pbSpd = delay;
    ASSERT_TRUE(rig_.playback.start(file.path(), rig_.settings).ok());
  }

  test::SleepRecordingClock clock_;
  test::DispatchRig rig_{clock_};
  bool logging_ = false;
  int flushes_ = 0;
  LogFlushLink log_{[this] { return logging_; }, [this] { ++flushes_; }};
  DisplayThread loop_{rig_.dispatch, rig_.source, rig_.state, clock_, &rig_.playback, log_};
};

// A held loop reads nothing, yet still serves what is asked of it; released, it reads again.
TEST_F(DisplayLoopTest, aHeldLoopReadsNoFrameButServesRequests) {
  for (int i = 0; i < 3; ++i) test::pushFrame(rig_.ring, Payload());
  ASSERT_EQ(loop_.requests().hold(), RequestResult::Done);
  loop_.pass();
  EXPECT_EQ(rig_.log.size(), 0u);
  EXPECT_TRUE(clock_.sleeps.empty());
  int served = 0;
  EXPECT_EQ(loop_.requests().run([&] { ++served; }), RequestResult::Done);
  EXPECT_EQ(served, 1);
  loop_.requests().release();
  loop_.pass();
  EXPECT_EQ(rig_.log.size(), static_cast<size_t>(kModuleSlotCount));
}

TEST_F(DisplayLoopTest, analysisAndFlashModesIdle60Ms) {
  for (int i = 0; i < 3; ++i) test::pushFrame(rig_.ring, Payload());
  rig_.source.setMode(SourceMode::Analysis);
  loop_.pass();
  rig_.source.setMode(SourceMode::Flash);
  loop_.pass();
  EXPECT_EQ(clock_.sleeps, (std::vector<int>{60, 60}));
  EXPECT_EQ(rig_.ring.count(), 3 * kFrameSize);
}

TEST_F(DisplayLoopTest, liveDispatchesOnlyWithMoreThan360BytesWaiting) {
  test::pushFrame(rig_.ring, Payload());
  for (int i = 0; i < 83; ++i) rig_.ring.write(0);  // 360 bytes
  loop_.pass();
  EXPECT_EQ(rig_.log.size(), 0u);
  rig_.ring.write(0);
  loop_.pass();
  EXPECT_EQ(rig_.log.size(), 5u);
  EXPECT_EQ(clock_.sleeps, (std::vector<int>{1, 1}));
}

// With the communication thread's signal the live loop never sleeps: it dispatches while more
// than 360 bytes wait, and otherwise waits for the next arrival (a short bound here).
TEST_F(DisplayLoopTest, withTheArrivalSignalTheLiveLoopWaitsInsteadOfPolling) {
  ArrivalSignal arrivals;
  DisplayThread loop(rig_.dispatch, rig_.source, rig_.state, clock_, &rig_.playback, log_,
                     &arrivals);
  for (int i = 0; i < 3; ++i) test::pushFrame(rig_.ring, Payload().runtime(i + 1));
  loop.pass();
  loop.pass();
  EXPECT_EQ(rig_.log.runtimes().size(), 2u * kModuleSlotCount);
  loop.pass();  // one frame left: fewer than 361 bytes, so the loop waits for more
  EXPECT_EQ(rig_.log.runtimes().size(), 2u * kModuleSlotCount);
  EXPECT_TRUE(clock_.sleeps.empty());
  EXPECT_EQ(rig_.ring.count(), kFrameSize);
}

TEST_F(DisplayLoopTest, flushIsRequestedOncePer60SecondsWhileLogging) {
  logging_ = true;
  rig_.state.secondTicks.store(60);
  loop_.pass();
  EXPECT_EQ(flushes_, 0);
  rig_.state.secondTicks.store(61);
  loop_.pass();
  loop_.pass();
  EXPECT_EQ(flushes_, 1);
  rig_.state.secondTicks.store(121);
  loop_.pass();
  EXPECT_EQ(flushes_, 1);
  rig_.state.secondTicks.store(122);
  logging_ = false;  // closed or paused
  loop_.pass();
  EXPECT_EQ(flushes_, 1);
  logging_ = true;
  loop_.pass();
  EXPECT_EQ(flushes_, 2);
}

TEST_F(DisplayLoopTest, playbackWaitsDelayPlus7AfterEachFrame) {
  test::LogFile file(numberedLog(3));
  play(file, 50);
  loop_.pass();
  EXPECT_EQ(rig_.log.runtimes().front(), 1);
  EXPECT_EQ(clock_.sleeps, (std::vector<int>{57}));
}

TEST_F(DisplayLoopTest, playbackWithDelay0RunsBackToBack) {
  test::LogFile file(numberedLog(3));
  play(file, 0);
  loop_.pass();
  loop_.pass();
  EXPECT_TRUE(clock_.sleeps.empty());
  EXPECT_EQ(rig_.log.size(), 10u);
}

TEST_F(DisplayLoopTest, pausedPlaybackSleepsWithoutReading) {
  test::LogFile file(numberedLog(3));
  play(file, 0);
  rig_.playback.setPaused(true);
  loop_.pass();
  EXPECT_EQ(clock_.sleeps, (std::vector<int>{1}));
  EXPECT_EQ(rig_.log.size(), 0u);
}

TEST_F(DisplayLoopTest, backUpRewindsTheFileAndProcessesOneFrameAtOnce) {
  test::LogFile file(numberedLog(40));
  play(file, 0);
  for (int i = 0; i < 20; ++i) loop_.pass();
  rig_.log.clear();
  rig_.playback.backUp(1, rig_.state.runtime.load(), rig_.state.framesInSecond.load());
  loop_.pass();  // 17 frames back from after frame 20, then the pass's own frame
  std::vector<int> runtimes = rig_.log.runtimes();
  ASSERT_EQ(runtimes.size(), 2u);  // catching up: only the main display is fed
  EXPECT_EQ(runtimes[0], 4);
  EXPECT_EQ(runtimes[1], 5);
  EXPECT_EQ(rig_.playback.pendingBackupSteps(), 0);
}

TEST_F(DisplayLoopTest, backUpNearTheStartRewindsToOffsetZero) {
  test::LogFile file(numberedLog(10));
  play(file, 0);
  for (int i = 0; i < 5; ++i) loop_.pass();
  rig_.log.clear();
  rig_.playback.backUp(2, rig_.state.runtime.load(), rig_.state.framesInSecond.load());
  loop_.pass();
  EXPECT_EQ(rig_.log.runtimes(), (std::vector<int>{1, 2}));
}

TEST_F(DisplayLoopTest, atTheEndOfALogPauseAndBackUpStillWork) {
  test::LogFile file(numberedLog(20));
  play(file, 0);
  for (int i = 0; i < 21; ++i) loop_.pass();  // the 21st finds the end
  ASSERT_TRUE(rig_.playback.ended());
  rig_.log.clear();
  clock_.sleeps.clear();
  loop_.pass();  // idles at the end rather than inside a frame read that never returns
  EXPECT_EQ(clock_.sleeps, (std::vector<int>{1}));
  EXPECT_EQ(rig_.log.size(), 0u);

  rig_.playback.togglePause();
  rig_.playback.backUp(2, rig_.state.runtime.load(), rig_.state.framesInSecond.load());
  loop_.pass();  // the back-up shows one frame at once, then the pause holds
  loop_.pass();
  EXPECT_EQ(rig_.log.runtimes(), (std::vector<int>{1}));
  EXPECT_FALSE(rig_.playback.ended());
  rig_.playback.togglePause();
  loop_.pass();
  EXPECT_EQ(rig_.log.runtimes(), (std::vector<int>{1, 2}));
}

TEST_F(DisplayLoopTest, playbackStepsTheProgressEvery17FramesAndNeverTheSpinner) {
  int progress = 0, turns = 0;
  DispatchHooks hooks;
  hooks.progressStep = [&] { ++progress; };
  hooks.spinner = [&](int, int) { ++turns; };
  rig_.dispatch.setHooks(std::move(hooks));
  test::LogFile file(numberedLog(40));
  play(file, 0);
  for (int i = 0; i < 40; ++i) loop_.pass();
  EXPECT_EQ(progress, 2);
  EXPECT_EQ(turns, 0);
}

TEST_F(DisplayLoopTest, runToEndPlaysAWholeLogSkippingBadFrames) {
  std::vector<uint8_t> bytes = numberedLog(30);
  bytes[10 * kFrameSize + 50] ^= 0x01;  // frame 11 fails its checksum
  test::LogFile file(bytes);
  std::FILE* f = std::fopen(file.path().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  rig_.source.attachPlayback(true, f);
  rig_.source.setMode(SourceMode::Playback);
  EXPECT_EQ(rig_.dispatch.runToEnd(), 29);
  EXPECT_EQ(rig_.state.runtime.load(), 30);
  EXPECT_TRUE(rig_.source.playbackEnded());
  rig_.source.attachPlayback(false, nullptr);
  std::fclose(f);
}

TEST_F(DisplayLoopTest, runToEndStopsAtAFileThatEndsInsideATimeRecord) {
  std::vector<uint8_t> bytes = numberedLog(3);
  const std::string cut = "TIME: 03/09/20";
  bytes.insert(bytes.end(), cut.begin(), cut.end());
  test::LogFile file(bytes);
  std::FILE* f = std::fopen(file.path().c_str(), "rb");
  ASSERT_NE(f, nullptr);
  rig_.source.attachPlayback(true, f);
  rig_.source.setMode(SourceMode::Playback);
  EXPECT_EQ(rig_.dispatch.runToEnd(), 3);
  rig_.source.attachPlayback(false, nullptr);
  std::fclose(f);
}

}  // namespace
}  // namespace arv
