// The frame dispatch: the engine-running latch, the clocks and copies of the last frame, the call
// order of the display modules, catch-up, the preferred channels and the per-frame hooks.
#include "displays/frame_dispatch.h"

#include <gtest/gtest.h>

#include "dispatch_fixture.h"
#include "displays/stats_modules.h"

namespace arv {
namespace {

using test::ModuleCall;
using test::Payload;
using enum ModuleSlot;

class FrameDispatchTest : public ::testing::Test {
 protected:
  // Writes one encoded frame and reads it back in the same call, so the ring does not fill up
  // however many frames a test sends. The status is returned so that a test can check it or ignore
  // it.
  FrameStatus send(const Payload& p) {
    test::pushFrame(rig_.ring, p);
    return rig_.dispatch.dispatch();
  }
  // ASSERT_EQ leaves this helper only, not the test that called it: after a bad frame the rest of
  // the n frames are not sent, but the caller goes on.
  void sendMany(const Payload& p, int n) {
    for (int i = 0; i < n; ++i) ASSERT_EQ(send(p), FrameStatus::Good);
  }
  // 35 is the smallest number that sets the latch from a cleared state: one frame arms it and 34
  // are counted. Fewer would leave running() false.
  void startEngine() { sendMany(Payload().running(), 35); }
  bool running() const { return rig_.state.engineRunning.load(); }

  // Declared before the rig, which keeps a reference to it; members are destroyed in reverse
  // order, so the clock outlives the rig.
  test::SleepRecordingClock clock_;
  test::DispatchRig rig_{clock_};
};

// The arming frame itself is not counted: after frame 1 the count is 0, after frame 34 it is 33
// and the engine still reads as stopped, and frame 35 brings the count to 34 and sets the latch.
TEST_F(FrameDispatchTest, latchNeedsOneArmingFrameAnd34CountedFrames) {
  ASSERT_EQ(send(Payload().running()), FrameStatus::Good);
  EXPECT_TRUE(rig_.dispatch.armed());
  EXPECT_EQ(rig_.dispatch.runningCount(), 0);
  sendMany(Payload().running(), 33);
  EXPECT_FALSE(running());
  EXPECT_EQ(rig_.dispatch.runningCount(), 33);
  send(Payload().running());
  EXPECT_TRUE(running());
}

// The bound is exclusive: 16 * 3600 = 57600 seconds does not arm the latch even after 50 frames,
// while 57599 behaves like any normal runtime and needs the usual 35 frames.
TEST_F(FrameDispatchTest, runtimeOf16HoursNeverArmsTheLatch) {
  sendMany(Payload().running().runtime(16 * 3600), 50);
  EXPECT_FALSE(rig_.dispatch.armed());
  EXPECT_FALSE(running());
  sendMany(Payload().running().runtime(16 * 3600 - 1), 35);
  EXPECT_TRUE(running());
}

// A single frame is enough to drop the latch, in contrast to the 35 needed to set it. Arming and
// count are cleared too, so the next round has to start again from the arming frame.
TEST_F(FrameDispatchTest, latchDropsAtOnceAndResetsTheTripRun) {
  struct Case {
    const char* what;
    Payload frame;
  };
  const Case cases[] = {
      {"runtime 0", Payload().running().runtime(0)},
      {"byte 0 bit 4", Payload().running().latchEnd()},
      {"byte 1 bit 7 clear", Payload()},
  };
  for (const Case& c : cases) {
    int resets = 0;
    // The hooks are installed anew in each round because the lambda refers to that round's own
    // counter. They are in place before the engine starts, so the final count of 1 also shows that
    // setting the latch fires no reset.
    DispatchHooks hooks;
    hooks.tripRunReset = [&] { ++resets; };
    rig_.dispatch.setHooks(std::move(hooks));
    startEngine();
    ASSERT_TRUE(running()) << c.what;
    send(c.frame);
    EXPECT_FALSE(running()) << c.what;
    EXPECT_FALSE(rig_.dispatch.armed()) << c.what;
    EXPECT_EQ(rig_.dispatch.runningCount(), 0) << c.what;
    EXPECT_EQ(resets, 1) << c.what;
  }
}

// The module of the current mode comes first with draw set; the others follow in the fixed order
// Main, Trip, VeLearn, Knock, Diagnostics, with draw false, so they still receive the frame.
// Analysis, Flash and the cast values 0 and 9 call no module.
TEST_F(FrameDispatchTest, modulesAreCalledInTheOrderOfTheDisplayModeActiveFirst) {
  struct Case {
    DisplayMode mode;
    std::vector<ModuleCall> calls;
  };
  const Case cases[] = {
      {DisplayMode::Trip,
       {{Trip, true}, {Main, false}, {VeLearn, false}, {Knock, false}, {Diagnostics, false}}},
      {DisplayMode::Main,
       {{Main, true}, {Trip, false}, {VeLearn, false}, {Knock, false}, {Diagnostics, false}}},
      {DisplayMode::VeLearn,
       {{VeLearn, true}, {Main, false}, {Trip, false}, {Knock, false}, {Diagnostics, false}}},
      {DisplayMode::Knock,
       {{Knock, true}, {Main, false}, {Trip, false}, {VeLearn, false}, {Diagnostics, false}}},
      {DisplayMode::Diagnostics,
       {{Diagnostics, true}, {Main, false}, {Trip, false}, {VeLearn, false}, {Knock, false}}},
      {DisplayMode::Analysis, {}},
      {DisplayMode::Flash, {}},
      {static_cast<DisplayMode>(0), {}},
      {static_cast<DisplayMode>(9), {}},
  };
  for (const Case& c : cases) {
    // The log collects across frames, so it is emptied each round; otherwise the calls of the
    // earlier modes would precede the expected ones.
    rig_.log.clear();
    rig_.state.displayMode.store(c.mode);
    send(Payload().running());
    EXPECT_EQ(rig_.log.calls(), c.calls) << "mode " << static_cast<int>(c.mode);
  }
}

TEST_F(FrameDispatchTest, everyModuleReadsOneRecordDecodedInTheProgramsUnits) {
  rig_.state.displayMode.store(DisplayMode::Main);
  // The unit setting is changed between frames on the same rig, so the second round also shows
  // that it is read again for each frame: -10 * 9 / 5 + 32 = 14.
  for (int temperScale : {1, 0}) {
    rig_.settings.temperScale = temperScale;
    rig_.log.clear();
    send(Payload().set(227, 40));  // CTS code 40: -10 deg C, 14 deg F
    const std::vector<const EngineValues*> records = rig_.log.records();
    ASSERT_EQ(records.size(), 5u);
    // Compares addresses, not contents: the five modules must be handed the very same record, not
    // equal copies.
    for (const EngineValues* r : records) EXPECT_EQ(r, records.front());
    for (double cts : rig_.log.coolantTemps()) EXPECT_DOUBLE_EQ(cts, temperScale == 1 ? -10 : 14);
  }
}

TEST_F(FrameDispatchTest, absentModulesAreSkipped) {
  // A null pointer takes the module out of its slot. VeLearn is also the display mode chosen
  // below, which covers the case where the module that should draw is the absent one; no other
  // module takes over the drawing.
  rig_.dispatch.setModule(VeLearn, nullptr);
  rig_.dispatch.setModule(Main, nullptr);
  rig_.state.displayMode.store(DisplayMode::VeLearn);
  send(Payload());
  // The VE display is not there: nothing draws, the others still accumulate.
  EXPECT_EQ(rig_.log.calls(),
            (std::vector<ModuleCall>{{Trip, false}, {Knock, false}, {Diagnostics, false}}));
}

// The latch and clocks do not depend on any module being called: 35 frames set the latch and store
// the runtime although the call log stays empty.
TEST_F(FrameDispatchTest, analysisModeStillKeepsLatchAndClocks) {
  rig_.state.displayMode.store(DisplayMode::Analysis);
  sendMany(Payload().running().runtime(3725), 35);
  EXPECT_TRUE(running());
  EXPECT_EQ(rig_.state.runtime.load(), 3725);
  EXPECT_EQ(rig_.log.size(), 0u);
}

TEST_F(FrameDispatchTest, storesClockFramesInSecondAndEcmCopies) {
  // The runtime splits as 3725 = 1 * 3600 + 2 * 60 + 5. Bytes 16 and 17 join high byte first to
  // 0x1234, and bank info 0x85 gives bank 5, so its top bit is not part of the bank number.
  Payload p = Payload()
                  .runtime(3725)
                  .rpm(1500)
                  .set(16, 0x12)
                  .set(17, 0x34)
                  .set(54, 0x83)
                  .set(204, 0x96)
                  .bankInfo(0x85);
  send(p);
  send(p);
  send(p);
  const RunTime clock = rig_.state.runtimeClock();
  EXPECT_EQ(clock.hours, 1);
  EXPECT_EQ(clock.minutes, 2);
  EXPECT_EQ(clock.seconds, 5);
  // The count starts at 0 for the first frame of a second, so three frames with the same runtime
  // give 2. It goes back to 0 once the runtime changes to 3726.
  EXPECT_EQ(rig_.state.framesInSecond.load(), 2);
  EXPECT_EQ(rig_.state.statusWord16.load(), 0x1234);
  EXPECT_EQ(rig_.state.engineSpeed.load(), 1500);
  EXPECT_EQ(rig_.state.cylinderCode.load(), 6);
  EXPECT_EQ(rig_.state.mapSensorBars.load(), 2);
  EXPECT_EQ(rig_.state.ecmCodeLevel.load(), 3);
  EXPECT_TRUE(rig_.state.multiPort.load());
  EXPECT_TRUE(rig_.state.flashEdition.load());
  EXPECT_EQ(rig_.state.currentBank.load(), 5);
  send(p.runtime(3726));
  EXPECT_EQ(rig_.state.framesInSecond.load(), 0);
}

TEST_F(FrameDispatchTest, badFramesChangeNothing) {
  rig_.state.displayMode.store(DisplayMode::Main);
  auto wire = encodeFrame(Payload().runtime(777).data());
  // One flipped bit in the encoded frame is enough to break the checksum. The runtime of 777 is
  // there to be noticed if anything of the bad frame reached the state.
  wire[100] ^= 0x01;
  for (uint8_t b : wire) rig_.ring.write(b);
  EXPECT_EQ(rig_.dispatch.dispatch(), FrameStatus::ChecksumMismatch);
  // The rejected frame has been taken out of the ring whole: the second dispatch finds nothing
  // left rather than resuming in the middle of it.
  EXPECT_EQ(rig_.dispatch.dispatch(), FrameStatus::NoMoreBytes);
  EXPECT_EQ(rig_.state.runtime.load(), 0);
  EXPECT_EQ(rig_.log.size(), 0u);
}

// Both channels have the same type and index and differ in wbPref, so the preference alone
// decides. Channel 5 gets a nonzero reading, 1000, and its value must still be 0.
TEST_F(FrameDispatchTest, preferredChannelsAreConvertedOthersAreNot) {
  rig_.settings.adChannels[2].type = 0;  // TT-1 wideband, the preferred one
  rig_.settings.adChannels[2].index = 1;
  rig_.settings.adChannels[2].wbPref = 1;
  rig_.settings.adChannels[5].type = 0;  // a second wideband, not preferred
  rig_.settings.adChannels[5].index = 1;
  // Must follow the settings above and precede the frame, since it derives the channel state that
  // the dispatch uses from them.
  setUpChannels(rig_.channels, rig_.settings);
  send(Payload().channel(2, 512).channel(5, 1000));
  // A reading of 512 gives 512 * 5 / 1023 + 0.004, about 2.506 volts, and twice that plus 10 is
  // about 15.013.
  const double volts = 512 * 5.0 / 1023 + 0.004;
  EXPECT_NEAR(rig_.channels.preferredWideband, volts * 2 + 10, 1e-9);
  EXPECT_EQ(rig_.channels.channels[5].value, 0.0);
}

// Takes away one condition at a time: retard without the latch, the latch without retard, then all
// three, and last retard and latch with the setting off. The count rises only at the third step.
TEST_F(FrameDispatchTest, knockAlertSoundsOnlyWithRetardTheLatchAndTheSetting) {
  int alerts = 0;
  DispatchHooks hooks;
  hooks.knockAlert = [&] { ++alerts; };
  rig_.dispatch.setHooks(std::move(hooks));
  send(Payload().running().retard(10));  // latch not set yet
  EXPECT_EQ(alerts, 0);
  startEngine();
  send(Payload().running());
  EXPECT_EQ(alerts, 0);
  send(Payload().running().retard(10));
  EXPECT_EQ(alerts, 1);
  rig_.settings.knockAlert = 0;
  send(Payload().running().retard(10));
  EXPECT_EQ(alerts, 1);
}

// Frames 4 and 8 give the first two turns, (0, 1) and (1, 2). After 48 frames there have been 12
// turns, so the last one erases position 11 and draws position 0.
TEST_F(FrameDispatchTest, spinnerTurnsEveryFourthLiveFrameAndWraps) {
  std::vector<std::pair<int, int>> turns;
  DispatchHooks hooks;
  hooks.spinner = [&](int erase, int draw) { turns.emplace_back(erase, draw); };
  rig_.dispatch.setHooks(std::move(hooks));
  sendMany(Payload(), 8);
  EXPECT_EQ(turns, (std::vector<std::pair<int, int>>{{0, 1}, {1, 2}}));
  sendMany(Payload(), 40);
  EXPECT_EQ(turns.back(), (std::pair<int, int>{11, 0}));
  EXPECT_EQ(rig_.dispatch.spinnerPosition(), 0);
}

// An interval of 5 means 5 * 60 = 300 seconds of secondTicks. The save at 0 puts the next at 300,
// so 299 does nothing and 300 saves; the one after falls at 600.
TEST_F(FrameDispatchTest, veAutoSaveRunsAtTheConfiguredInterval) {
  int saves = 0;
  DispatchHooks hooks;
  hooks.veAutoSave = [&] { ++saves; };
  rig_.dispatch.setHooks(std::move(hooks));
  send(Payload());
  EXPECT_EQ(saves, 0);  // [AUTOVSAVE] 0
  rig_.settings.autoVSave = 1;
  rig_.settings.autoVTime = 5;
  send(Payload());
  EXPECT_EQ(saves, 1);  // the next save time starts at 0
  rig_.state.secondTicks.store(299);
  send(Payload());
  EXPECT_EQ(saves, 1);
  rig_.state.secondTicks.store(300);
  send(Payload());
  EXPECT_EQ(saves, 2);
  // It is timed by the seconds counter, even when no frame is read.
  rig_.state.secondTicks.store(600);
  // The ring is empty here, yet the save happens: the timer is checked on each dispatch and not
  // only after a good frame.
  EXPECT_EQ(rig_.dispatch.dispatch(), FrameStatus::NoMoreBytes);
  EXPECT_EQ(saves, 3);
}

// Repeated frames of runtime 100 count 0, 1, 2, 3 within the second, so the fourth reaches the
// target. That frame still goes to the drawing display alone, which makes 5 + 4 = 9 calls, all to
// Main with draw set.
TEST_F(FrameDispatchTest, catchUpFeedsOnlyTheDrawingDisplayUntilTheTarget) {
  rig_.state.displayMode.store(DisplayMode::Main);
  rig_.playback.backUp(2, 100, 3);  // target: runtime 100, fourth frame of that second
  ASSERT_TRUE(rig_.playback.catchingUp());
  sendMany(Payload().running().runtime(99), 5);
  sendMany(Payload().running().runtime(100), 4);
  EXPECT_FALSE(rig_.playback.catchingUp());
  std::vector<ModuleCall> calls = rig_.log.calls();
  EXPECT_EQ(calls.size(), 9u);
  for (const ModuleCall& c : calls) EXPECT_EQ(c, (ModuleCall{Main, true}));

  rig_.log.clear();
  // The first frame after the target goes to all five modules again, although its runtime is still
  // 100.
  send(Payload().running().runtime(100));
  EXPECT_EQ(rig_.log.size(), 5u);
}

// The VE display is the exception to feeding the drawing module during catch-up: it gets nothing,
// so neither do the others. Full calls resume with the frame after the target.
TEST_F(FrameDispatchTest, catchUpOnTheVeDisplayCallsNoModuleAtAll) {
  rig_.state.displayMode.store(DisplayMode::VeLearn);
  rig_.playback.backUp(2, 100, 0);
  sendMany(Payload().running().runtime(99), 3);
  EXPECT_EQ(rig_.log.size(), 0u);
  send(Payload().running().runtime(100));  // reaches the target: still not fed
  EXPECT_EQ(rig_.log.size(), 0u);
  send(Payload().running().runtime(100));
  EXPECT_EQ(rig_.log.size(), 5u);
}

// Runtime 10 is far short of the target 500, so the stopped engine alone must end the catch-up;
// otherwise it would go on waiting for a runtime that may not come.
TEST_F(FrameDispatchTest, aStoppedEngineFrameEndsTheCatchUp) {
  rig_.playback.backUp(2, 500, 0);
  send(Payload().runtime(10));  // latch clear, byte 1 bit 7 clear
  EXPECT_FALSE(rig_.playback.catchingUp());
}

// Starts with the latch set and a catch-up pending, so that each of the four checks sees a value
// that had to be cleared.
TEST_F(FrameDispatchTest, resetLatchClearsLatchArmingCountAndCatchUp) {
  startEngine();
  rig_.playback.backUp(2, 500, 0);
  rig_.dispatch.resetLatch();
  EXPECT_FALSE(running());
  EXPECT_FALSE(rig_.dispatch.armed());
  EXPECT_EQ(rig_.dispatch.runningCount(), 0);
  EXPECT_FALSE(rig_.playback.catchingUp());
}

TEST_F(FrameDispatchTest, knockModuleRedrawsEveryFrameSkipPlusOneFramesOnlyWhenActive) {
  KnockMap map(rig_.state.knockTotal);
  KnockModule knock(map, rig_.state, rig_.settings);
  int redraws = 0;
  knock.setLiveRedraw([&] { ++redraws; });
  // Puts the real knock module in place of the recording one, so that its own frame skipping is
  // tested through the dispatch.
  rig_.dispatch.setModule(Knock, &knock);
  // With one frame drawn in three, 9 frames give 3 redraws. In Main mode the module is called with
  // draw false, and 9 more frames add none.
  rig_.settings.frameSkipCount = frameSkipCount(1);  // draw one frame in three
  rig_.state.displayMode.store(DisplayMode::Knock);
  sendMany(Payload(), 9);
  EXPECT_EQ(redraws, 3);
  rig_.state.displayMode.store(DisplayMode::Main);
  sendMany(Payload(), 9);
  EXPECT_EQ(redraws, 3);
}

// The knock map fed by the dispatch across changes of the frame source: live frames, a log
// played back, live again, and a reopened port. Only steps inside one stream count.
TEST_F(FrameDispatchTest, knockCountersOfDifferentStreamsNeverCountAsKnock) {
  // The map is built on the state's knockTotal, so the checks on that total below see what the
  // module counts.
  KnockMap map(rig_.state.knockTotal);
  KnockModule knock(map, rig_.state, rig_.settings);
  rig_.dispatch.setModule(Knock, &knock);
  // An idle engine, 800 RPM at 40 kPa.
  const auto idle = [](int counter) {
    // Speed, pressure and runtime stay fixed, so the frames differ only in the knock counter and
    // fall into the same map cell.
    return Payload().running().rpm(800).mapByte(64).runtime(300).knockCounter(counter);
  };
  // More than the 35 frames the latch needs; the counter stands still meanwhile, so no knock is
  // counted before the step of 126.
  sendMany(idle(568), 40);
  ASSERT_TRUE(running());
  ASSERT_EQ(send(idle(568 + 126)), FrameStatus::Good);  // two true events
  ASSERT_EQ(rig_.state.knockTotal.load(), 2);
  // A copy, not a reference: it keeps the grids as they were before the log, for the comparison at
  // the end.
  const KnockSetGrids before = map.standard;

  // The log's counter stands far from the live one, and wraps inside the log: 65500 -> 100
  // counts 2 events there.
  std::vector<Payload> logged(5, idle(65500));
  // The wrapped step is 65536 - 65500 + 100 = 136, which counts as 2 events. The jump from the
  // live 694 to the log's 65500 adds nothing, so the total goes from 2 to 4 and not higher.
  logged.push_back(idle(100));
  const test::LogFile file(test::logBytes(logged));
  ASSERT_TRUE(rig_.playback.start(file.path(), rig_.settings).ok());
  EXPECT_EQ(rig_.dispatch.runToEnd(), 6);
  EXPECT_EQ(rig_.state.knockTotal.load(), 4);
  rig_.playback.stop();

  sendMany(idle(694), 3);  // live again, where it left off, then with the latch set anew
  // The new epoch marks the following frames as another stream. Without it the step from 694 to
  // 30000 would look like one within the same stream.
  rig_.state.liveStreamEpoch.fetch_add(1);  // the port reopened onto another ECM
  sendMany(idle(30000), 3);
  EXPECT_EQ(rig_.state.knockTotal.load(), 4);
  const KnockCell idleCell = map.standardCell;
  // The log's two events raise this cell by 200, that is 100 for each. The changes of stream leave
  // no trace here, just as in the total.
  EXPECT_EQ(map.standard.counts.cell[idleCell.row][idleCell.column],
            before.counts.cell[idleCell.row][idleCell.column] + 200);
}

TEST_F(FrameDispatchTest, floatingWindowsFollowTheirOpenState) {
  std::vector<int> banks;
  int malfunctionUpdates = 0;
  DispatchHooks hooks;
  hooks.bankSelect = [&](int bank) { banks.push_back(bank); };
  // Counts frames whose byte 18 is 0x80, which shows that the hook is handed the payload of the
  // current frame. The later frames do not set that byte, so they add nothing although this window
  // stays open.
  hooks.malfunctionCodes = [&](const uint8_t* p) { malfunctionUpdates += p[18] == 0x80 ? 1 : 0; };
  rig_.dispatch.setHooks(std::move(hooks));
  send(Payload().bankInfo(3).set(18, 0x80));  // both windows closed
  rig_.state.bankWindowOpen.store(true);
  rig_.state.malfunctionWindowOpen.store(true);
  send(Payload().bankInfo(3).set(18, 0x80));
  send(Payload().bankInfo(3).set(18, 0x80));
  send(Payload().bankInfo(4).set(18, 0x80));
  rig_.state.bankWindowOpen.store(false);
  // Bank 6 arrives while the window is closed and is not drawn, so 4 remains the bank last drawn.
  // That is why the same bank 6 is drawn once after reopening and not a second time.
  send(Payload().bankInfo(6));
  // Reopened, the window is redrawn only when the bank differs from the one last drawn.
  rig_.state.bankWindowOpen.store(true);
  send(Payload().bankInfo(6));
  send(Payload().bankInfo(6));
  EXPECT_EQ(banks, (std::vector<int>{3, 4, 6}));
  EXPECT_EQ(malfunctionUpdates, 3);
}

// Needs no rig: the order is a plain function of the mode. An empty order is how Analysis ends up
// calling no module.
TEST(ModuleOrder, coversTheLiveDisplaysOnly) {
  EXPECT_EQ(moduleOrder(DisplayMode::Knock).size(), 5u);
  EXPECT_TRUE(moduleOrder(DisplayMode::Analysis).empty());
}

}  // namespace
}  // namespace arv
