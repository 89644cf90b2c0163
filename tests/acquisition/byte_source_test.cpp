// The byte source: mode switching, attaching and detaching files, end of file, and file
// positions.
#include "acquisition/byte_source.h"

#include <gtest/gtest.h>

#include "frame_stream.h"

namespace arv {
namespace {

using test::Bytes;

// Exercises the byte source against an in-memory ring, temporary files and a clock that counts
// sleeps. Each test picks a mode, reads byte by byte and checks what comes back: data, -1 or an
// idle 0. The sleep count tells an idle 0, which costs one pause, from a 0 that was really read.
class ByteSourceTest : public ::testing::Test {
 protected:
  RingBuffer ring_;
  test::CountingClock clock_;
  // Declared last because members are constructed in declaration order and this one is bound to
  // the two above.
  FrameSource source_{ring_, clock_};
};

TEST_F(ByteSourceTest, startsLiveAndSetModeReturnsThePreviousMode) {
  EXPECT_EQ(source_.mode(), SourceMode::Live);
  EXPECT_EQ(source_.setMode(SourceMode::Analysis), SourceMode::Live);
  EXPECT_EQ(source_.setMode(SourceMode::Flash), SourceMode::Analysis);
  EXPECT_EQ(source_.setMode(SourceMode::Live), SourceMode::Flash);
}

// Live and Flash drain the same ring, so the second byte is still there after the switch. An empty
// ring answers -1 at once, without a pause.
TEST_F(ByteSourceTest, ringModesReadTheRing) {
  ring_.write(0x41);
  ring_.write(0x42);
  EXPECT_EQ(source_.nextByte(), 0x41);
  source_.setMode(SourceMode::Flash);
  EXPECT_EQ(source_.nextByte(), 0x42);
  EXPECT_EQ(source_.nextByte(), -1);
  EXPECT_EQ(clock_.sleeps, 0);
}

// With no file attached there is no -1 to report: the very first read in either mode already
// idles, one sleep each.
TEST_F(ByteSourceTest, unattachedFileSourceIdlesOnZeros) {
  EXPECT_TRUE(source_.analysis().atEnd());
  EXPECT_TRUE(source_.playback().atEnd());
  source_.setMode(SourceMode::Analysis);
  EXPECT_EQ(source_.nextByte(), 0);
  source_.setMode(SourceMode::Playback);
  EXPECT_EQ(source_.nextByte(), 0);
  EXPECT_EQ(clock_.sleeps, 2);
}

TEST_F(ByteSourceTest, fileBytesThenOneEndThenZerosAfterPauses) {
  test::TempFile file(Bytes{0x00, 0xFF, 0x7F});
  source_.attachAnalysis(true, file.get());
  EXPECT_FALSE(source_.analysis().atEnd());
  source_.setMode(SourceMode::Analysis);
  EXPECT_EQ(source_.nextByte(), 0x00);
  // 0xFF has to arrive as 255, distinct from the -1 that marks the end.
  EXPECT_EQ(source_.nextByte(), 0xFF);
  EXPECT_EQ(source_.nextByte(), 0x7F);
  EXPECT_EQ(clock_.sleeps, 0);
  // The end is reported once; later reads pause and return 0.
  EXPECT_EQ(source_.nextByte(), -1);
  EXPECT_TRUE(source_.analysis().atEnd());
  EXPECT_EQ(source_.nextByte(), 0);
  EXPECT_EQ(source_.nextByte(), 0);
  EXPECT_EQ(clock_.sleeps, 2);
  // Reaching the end of an analysis file leaves the playback flag alone.
  EXPECT_FALSE(source_.playbackEnded());
}

TEST_F(ByteSourceTest, endOfPlaybackRaisesTheEndedFlagAndAsksForOneRepaint) {
  int repaints = 0;
  source_.setRepaintRequest([&] { ++repaints; });
  test::TempFile file(Bytes{0x10});
  source_.attachPlayback(true, file.get());
  source_.setMode(SourceMode::Playback);
  EXPECT_EQ(source_.nextByte(), 0x10);
  EXPECT_FALSE(source_.playbackEnded());
  EXPECT_EQ(source_.nextByte(), -1);
  EXPECT_TRUE(source_.playbackEnded());
  EXPECT_EQ(repaints, 1);
  // Reading on after the end idles and must not ask for a second repaint.
  EXPECT_EQ(source_.nextByte(), 0);
  EXPECT_EQ(repaints, 1);
}

// No callback is set here, so reaching the end must work without one. The empty file gives -1 on
// its first read.
TEST_F(ByteSourceTest, endOfPlaybackWithoutRepaintRequestStillEnds) {
  test::TempFile file(Bytes{});
  source_.attachPlayback(true, file.get());
  source_.setMode(SourceMode::Playback);
  EXPECT_EQ(source_.nextByte(), -1);
  EXPECT_TRUE(source_.playbackEnded());
}

TEST_F(ByteSourceTest, detachingStopsReadsAndReattachingResumes) {
  test::TempFile file(Bytes{1, 2, 3, 4});
  source_.attachPlayback(true, file.get());
  source_.setMode(SourceMode::Playback);
  EXPECT_EQ(source_.nextByte(), 1);
  source_.attachPlayback(false, nullptr);
  EXPECT_TRUE(source_.playback().atEnd());
  // A detached source idles with 0 instead of reporting an end.
  EXPECT_EQ(source_.nextByte(), 0);
  EXPECT_EQ(clock_.sleeps, 1);
  EXPECT_EQ(source_.playback().position(), -1);
  source_.attachPlayback(true, file.get());
  // The file kept its position while detached, so reading goes on with the second byte and does
  // not start over.
  EXPECT_EQ(source_.nextByte(), 2);
}

// A valid file handed over with the flag false counts as ended, and its byte 9 is never delivered.
TEST_F(ByteSourceTest, inactiveAttachKeepsTheSourceEnded) {
  test::TempFile file(Bytes{9});
  source_.attachAnalysis(false, file.get());
  source_.setMode(SourceMode::Analysis);
  EXPECT_TRUE(source_.analysis().atEnd());
  EXPECT_EQ(source_.nextByte(), 0);
  EXPECT_EQ(clock_.sleeps, 1);
}

TEST_F(ByteSourceTest, positionIsExactAfterSingleByteReadsAndSeekRereads) {
  Bytes bytes;
  // Multiples of 13 modulo 256 differ between neighbours, so a position wrong by one shows up as a
  // wrong byte; bytes[100] is 1300 - 1280 = 20.
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<uint8_t>(i * 13));
  test::TempFile file(bytes);
  source_.attachPlayback(true, file.get());
  source_.setMode(SourceMode::Playback);
  for (int i = 0; i < 4709; ++i) source_.nextByte();
  EXPECT_EQ(source_.playback().position(), 4709);
  ASSERT_EQ(source_.playback().seek(100), 0);
  EXPECT_EQ(source_.nextByte(), bytes[100]);
  // The read moved the position to 101; one step back makes the same byte come again.
  ASSERT_EQ(source_.playback().step(-1), 0);
  EXPECT_EQ(source_.nextByte(), bytes[100]);
}

TEST_F(ByteSourceTest, stepBackMovesOnlyTheFileOfTheCurrentMode) {
  test::TempFile analysis(Bytes(20, 1));
  test::TempFile playback(Bytes(20, 2));
  source_.attachAnalysis(true, analysis.get());
  source_.attachPlayback(true, playback.get());
  source_.setMode(SourceMode::Analysis);
  for (int i = 0; i < 12; ++i) source_.nextByte();
  source_.setMode(SourceMode::Playback);
  for (int i = 0; i < 8; ++i) source_.nextByte();
  source_.stepBack();
  // A step back is five bytes: 8 - 5 = 3, while the analysis file stays at 12.
  EXPECT_EQ(source_.playback().position(), 3);
  EXPECT_EQ(source_.analysis().position(), 12);
  source_.setMode(SourceMode::Live);
  // Live mode reads no file, so the step moves neither position.
  source_.stepBack();
  EXPECT_EQ(source_.playback().position(), 3);
}

TEST_F(ByteSourceTest, seekWithoutAFileFails) {
  EXPECT_EQ(source_.analysis().seek(0), -1);
  EXPECT_EQ(source_.analysis().step(-5), -1);
  EXPECT_EQ(source_.analysis().position(), -1);
}

}  // namespace
}  // namespace arv
