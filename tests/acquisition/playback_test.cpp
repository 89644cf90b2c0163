// Playback of a data log through the playback source: start and stop, end of file, back-up with
// its catch-up target, the frame delay and the progress steps.
#include "acquisition/playback.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "acquisition/frame_reader.h"
#include "support/link_peer.h"
#include "support/scratch_folder.h"

namespace arv {
namespace {

using test::Bytes;

// The frame number is kept in payload bytes 0 and 1 so that a read tells where the file stood.
Bytes framesFile(int count) {
  Bytes out;
  for (int n = 0; n < count; ++n) {
    DataFrame p{};
    p[0] = static_cast<uint8_t>(n >> 8);
    p[1] = static_cast<uint8_t>(n & 0xFF);
    // Keeps the filler below 0x40, so it holds no sync byte, marker letter or 0xFF. The frame
    // number in byte 1 stays below 0x40 too, as the longest log here has 60 frames.
    for (int i = 2; i < kPayloadSize; ++i) p[i] = static_cast<uint8_t>((i + n) & 0x3F);
    auto wire = encodeFrame(p.data());
    out.insert(out.end(), wire.begin(), wire.end());
  }
  return out;
}

class PlaybackTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(scratch.folder().empty()); }
  // Stops playback before the fixture's members are destroyed, also when a test ends early at a
  // failed assertion.
  void TearDown() override { playback.stop(); }
  std::string write(const std::string& name, const Bytes& bytes) {
    std::string path = scratch.path(name);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }
  // Reads the next frame and returns its number, or -1 when none was good.
  int nextFrameNumber() {
    DataFrame p{};
    char timeText[kTimeTextBufferSize];
    char markText[kMarkTextBufferSize];
    // The end of the data and a checksum mismatch both give -1, so tests that need to tell them
    // apart also look at the playback state.
    if (readFrame(source, p.data(), timeText, markText) != FrameStatus::Good) return -1;
    return p[0] * 256 + p[1];
  }

  test::ScratchFolder scratch;
  Settings settings;
  test::FastClock clock{1000};
  RingBuffer ring;
  FrameSource source{ring, clock};
  CommThread comm{ring, clock};  // not started: the recorder only hands files to it
  LogRecorder recorder{comm, clock};
  Playback playback{source, recorder};
};

TEST_F(PlaybackTest, startAttachesTheLogAndSwitchesTheSourceToPlayback) {
  // Set before the start, which takes its frame delay from the settings.
  settings.pbSpd = 30;
  std::string path = write("drive.dat", framesFile(20));
  ASSERT_TRUE(playback.start(path, settings).ok());
  EXPECT_TRUE(playback.playing());
  EXPECT_FALSE(playback.ended());
  EXPECT_FALSE(playback.paused());
  EXPECT_EQ(source.mode(), SourceMode::Playback);
  EXPECT_EQ(playback.delay(), 30);
  // 20 * 277 = 5540 bytes, and 5540 / 4709 = 1 in whole numbers, so the range is 6.
  EXPECT_EQ(playback.progressRange(), 20 * 277 / 4709 + 5);
  EXPECT_EQ(settings.play, path);
  EXPECT_EQ(settings.playName, "drive.dat");
  EXPECT_EQ(settings.playPath, scratch.folder());
  EXPECT_EQ(nextFrameNumber(), 0);
  EXPECT_EQ(nextFrameNumber(), 1);
  EXPECT_EQ(playback.start(path, settings).status, LogStatus::Cancelled);  // already playing
}

// One step stands for 17 * 277 = 4709 bytes, and a part of a step is dropped: 47090 bytes give 10
// + 5 = 15, while 4708 bytes give only the 5.
TEST_F(PlaybackTest, progressRangeHasOneStepPerSeventeenFramesPlusFive) {
  EXPECT_EQ(playbackProgressRange(47090), 15);
  EXPECT_EQ(playbackProgressRange(0), 5);
  EXPECT_EQ(playbackProgressRange(4708), 5);
  // The range comes from the file size alone, so a file of spaces without a single frame will do.
  ASSERT_TRUE(playback.start(write("ten.dat", Bytes(47090, 0x20)), settings).ok());
  EXPECT_EQ(playback.progressRange(), 15);
}

TEST_F(PlaybackTest, aFileThatCannotBeOpenedSaysSoAndStaysLive) {
  // A pipe nobody writes would hold a blocking open for ever; an endless device, the playback.
  const std::string pipe = scratch.path("pipe.dat");
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path :
       {scratch.path("missing.dat"), pipe, std::string("/dev/zero"), scratch.folder()}) {
    SCOPED_TRACE(path);
    const LogResult r = playback.start(path, settings);
    EXPECT_EQ(r.status, LogStatus::OpenFailed);
    EXPECT_EQ(r.text, "Can not open Playback Data File");
    EXPECT_EQ(r.caption, "File Open Error");
    EXPECT_FALSE(playback.playing());
    EXPECT_EQ(source.mode(), SourceMode::Live);
  }
}

TEST_F(PlaybackTest, startingPlaybackClosesTheDataLog) {
  ASSERT_TRUE(recorder.open(scratch.path("rec.dat"), settings).ok());
  const LogResult started = playback.start(write("p.dat", framesFile(3)), settings);
  EXPECT_TRUE(started.ok());
  // The log is closed without any message to the user.
  EXPECT_FALSE(started.hasMessage());
  EXPECT_FALSE(recorder.logging());
  EXPECT_FALSE(comm.logEnabled());
}

TEST_F(PlaybackTest, theEndOfTheFileSetsEndedUntilPlaybackStops) {
  ASSERT_TRUE(playback.start(write("short.dat", framesFile(3)), settings).ok());
  for (int n = 0; n < 3; ++n) EXPECT_EQ(nextFrameNumber(), n);
  EXPECT_EQ(nextFrameNumber(), -1);
  EXPECT_TRUE(playback.ended());
  EXPECT_TRUE(playback.playing());  // playback stays until the user stops it

  playback.stop();
  EXPECT_FALSE(playback.playing());
  EXPECT_FALSE(playback.ended());
  EXPECT_EQ(source.mode(), SourceMode::Live);
  EXPECT_TRUE(source.playback().atEnd());
  EXPECT_EQ(source.playback().position(), -1);  // detached
  EXPECT_EQ(clock.pausedMs(), 0);               // no guessed wait: no reader thread to leave it
}

TEST_F(PlaybackTest, aBackUpAtTheEndPlaysTheLogAgainAndClearsTheEnd) {
  int repaints = 0;
  source.setRepaintRequest([&] { ++repaints; });
  ASSERT_TRUE(playback.start(write("end.dat", framesFile(20)), settings).ok());
  for (int n = 0; n < 20; ++n) nextFrameNumber();
  EXPECT_EQ(nextFrameNumber(), -1);
  ASSERT_TRUE(playback.ended());
  EXPECT_EQ(repaints, 1);  // " EOF" on the panel
  // Only notes the request; the file does not move until applyBackup.
  playback.backUp(1, 0, 0);
  EXPECT_TRUE(playback.applyBackup());
  EXPECT_FALSE(playback.ended());
  EXPECT_EQ(repaints, 2);  // back to "  ON"
  // All 20 frames were read, so one step of 17 leads back to frame 3.
  EXPECT_EQ(nextFrameNumber(), 20 - 17);
  EXPECT_FALSE(source.playback().atEnd());
}

// A request that reaches past the beginning is cut off at position 0 and still counts as applied.
TEST_F(PlaybackTest, backUpStepsRewindSeventeenFramesEachButNotBeforeTheStart) {
  ASSERT_TRUE(playback.start(write("long.dat", framesFile(60)), settings).ok());
  for (int n = 0; n < 40; ++n) nextFrameNumber();
  EXPECT_FALSE(playback.applyBackup());  // nothing pending
  playback.backUp(2, 0, 0);
  EXPECT_EQ(playback.pendingBackupSteps(), 2);
  EXPECT_TRUE(playback.applyBackup());
  EXPECT_EQ(playback.pendingBackupSteps(), 0);
  // After 40 reads frame 40 would be next; two steps take off 34, so frame 6 is read.
  EXPECT_EQ(nextFrameNumber(), 40 - 34);

  playback.backUp(2, 0, 0);  // seven frames in: two steps would go before the start
  EXPECT_TRUE(playback.applyBackup());
  EXPECT_EQ(source.playback().position(), 0);
  EXPECT_EQ(nextFrameNumber(), 0);
}

// Steps add up until they are applied, but the catch-up target is fixed by the first request.
// Otherwise a second click during the catch-up would replace the point that playback has to return
// to.
TEST_F(PlaybackTest, catchUpTargetIsTheLastFrameSeenAndSurvivesFurtherBackUps) {
  playback.backUp(2, 100, 5);
  EXPECT_TRUE(playback.catchingUp());
  playback.backUp(6, 200, 9);  // the double click: 8 steps in all, the first target kept
  EXPECT_EQ(playback.pendingBackupSteps(), 8);
  EXPECT_EQ(playback.catchUpTargetSeconds(), 100);
  EXPECT_EQ(playback.catchUpTargetCount(), 5);

  // Seconds are compared first and the count only within the same second: 99/16 is still before
  // 100/5 despite its higher count. Reaching the target also ends the catch-up, so the order of
  // the cases matters.
  struct Case {
    int seconds, count;
    bool reached;
  } cases[] = {{99, 16, false}, {100, 4, false}, {100, 5, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(playback.catchUpReached(c.seconds, c.count), c.reached)
        << c.seconds << "/" << c.count;
  }
  EXPECT_FALSE(playback.catchingUp());

  // Counts run from 0 to 16 within a second, so the frame after 50/16 is 51/0. The earlier target
  // has been reached, which is why a new one is accepted here.
  playback.backUp(2, 50, 16);  // the last frame of its second: the next second's first
  EXPECT_EQ(playback.catchUpTargetSeconds(), 51);
  EXPECT_EQ(playback.catchUpTargetCount(), 0);
}

// The delay is 100 minus the trackbar position, and the wait is the delay plus 7 ms, as in 50 to
// 57. At delay 0 the extra is dropped as well, so full speed has no wait at all.
TEST_F(PlaybackTest, trackbarSetsTheDelayAndTheWaitAfterEachFrame) {
  struct Case {
    int position, delay, waitMs;
  } cases[] = {{100, 0, 0}, {0, 100, 107}, {50, 50, 57}, {99, 1, 8}};
  for (const Case& c : cases) {
    playback.setTrackbarPosition(c.position, settings);
    EXPECT_EQ(playback.delay(), c.delay);
    EXPECT_EQ(settings.pbSpd, c.delay);
    EXPECT_EQ(playback.trackbarPosition(), c.position);
    EXPECT_EQ(playback.frameWaitMs(), c.waitMs);
  }
  // A delay above the range is limited to 100.
  playback.setDelay(250);
  EXPECT_EQ(playback.delay(), 100);
}

TEST_F(PlaybackTest, progressStepsOnEverySeventeenthFrame) {
  std::vector<int> steps;
  // Running to 52 shows that the count starts over after each step: 17, 34 and 51 report one, and
  // frame 52 does not.
  for (int frame = 1; frame <= 52; ++frame) {
    if (playback.countProgressFrame()) steps.push_back(frame);
  }
  EXPECT_EQ(steps, (std::vector<int>{17, 34, 51}));
}

}  // namespace
}  // namespace arv
